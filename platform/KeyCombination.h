#pragma once
// A key with its modifiers, as the user names it ("Ctrl+Alt+K") and as each platform asks for
// it: an X keysym, a Windows virtual-key code, the name the desktop's shortcut settings show.
// Plain C++: the command line reads names before anything connects to a display.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tintscope {

enum KeyModifier : unsigned {
  ModCtrl = 1U << 0,
  ModAlt = 1U << 1,
  ModShift = 1U << 2,
  ModSuper = 1U << 3,  // the Windows key, Super or Logo on Linux desktops
};

struct KeyInfo {
  std::string_view Name;       // as written back: "K", "F12", "PageUp"
  std::uint32_t X11Keysym;     // "k" is XK_k: X matches a keysym on the unshifted level
  std::uint8_t WindowsKey;     // the VK_ code
  std::string_view XkbName;    // the keysym's name, in the shortcuts the Wayland portal is asked for
  bool Alone;                  // may be used without Ctrl, Alt or Super
};

struct KeyCombination {
  unsigned Modifiers = 0;         // KeyModifier bits
  const KeyInfo* Key = nullptr;   // into the table of keys, which lasts the program's run
  // "Ctrl+Alt+Shift+Super+K", the modifiers always in that order.
  std::string Text() const;
  friend bool operator==(const KeyCombination& a, const KeyCombination& b) {
    return a.Modifiers == b.Modifiers && a.Key == b.Key;
  }
};

// Reads "Ctrl+Alt+K": modifiers (Ctrl or Control, Alt, Shift, Super, Win or Logo) and one key
// (a letter, a digit, F1 to F24, Space, Enter, Tab, Escape, Backspace, Insert, Delete, Home,
// End, PageUp, PageDown, the arrows Left, Right, Up, Down, Print, Pause, ScrollLock), joined by
// "+", in any case, blanks around the parts allowed. A letter, digit or other key that types
// or edits needs Ctrl, Alt or Super with it: held by itself (or with Shift) it would be taken
// from every program. F1 to F24, Print, Pause and ScrollLock may stand alone. On failure, one
// line saying what is wrong with text.
std::variant<KeyCombination, std::string> ParseKeyCombination(std::string_view text);

}  // namespace tintscope
