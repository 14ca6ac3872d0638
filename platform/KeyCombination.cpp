#include "KeyCombination.h"

#include <array>
#include <span>
#include <optional>
#include <vector>

namespace tintscope {

namespace {

struct Alias {
  std::string_view Name;
  std::string_view Key;  // the table's name for it
};

// Letters and digits: their keysyms are their ASCII codes (lower case for letters), as are
// their virtual-key codes (upper case).
constexpr auto Letters = [] {
  std::array<KeyInfo, 36> keys{};
  constexpr std::string_view names = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::string_view xkb = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t i = 0; i < keys.size(); ++i)
    keys[i] = {names.substr(i, 1), static_cast<std::uint32_t>(xkb[i]), static_cast<std::uint8_t>(names[i]),
               xkb.substr(i, 1), false};
  return keys;
}();

constexpr std::string_view FunctionNames[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                              "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                              "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
constexpr auto FunctionKeys = [] {
  std::array<KeyInfo, 24> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i)
    keys[i] = {FunctionNames[i], 0xFFBE + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(0x70 + i),
               FunctionNames[i], true};
  return keys;
}();

constexpr KeyInfo OtherKeys[] = {
    {"Space", 0x0020, 0x20, "space", false},         {"Enter", 0xFF0D, 0x0D, "Return", false},
    {"Tab", 0xFF09, 0x09, "Tab", false},             {"Escape", 0xFF1B, 0x1B, "Escape", false},
    {"Backspace", 0xFF08, 0x08, "BackSpace", false}, {"Insert", 0xFF63, 0x2D, "Insert", false},
    {"Delete", 0xFFFF, 0x2E, "Delete", false},       {"Home", 0xFF50, 0x24, "Home", false},
    {"End", 0xFF57, 0x23, "End", false},             {"PageUp", 0xFF55, 0x21, "Prior", false},
    {"PageDown", 0xFF56, 0x22, "Next", false},       {"Left", 0xFF51, 0x25, "Left", false},
    {"Up", 0xFF52, 0x26, "Up", false},               {"Right", 0xFF53, 0x27, "Right", false},
    {"Down", 0xFF54, 0x28, "Down", false},           {"Print", 0xFF61, 0x2C, "Print", true},
    {"Pause", 0xFF13, 0x13, "Pause", true},          {"ScrollLock", 0xFF14, 0x91, "Scroll_Lock", true},
};

constexpr Alias KeyAliases[] = {
    {"Return", "Enter"},  {"Esc", "Escape"},   {"Ins", "Insert"},     {"Del", "Delete"},
    {"PgUp", "PageUp"},   {"Prior", "PageUp"}, {"PgDown", "PageDown"}, {"PgDn", "PageDown"},
    {"Next", "PageDown"}, {"PrintScreen", "Print"}, {"PrtSc", "Print"}, {"Scroll_Lock", "ScrollLock"},
};

struct ModifierName {
  std::string_view Name;
  unsigned Bit;
};
constexpr ModifierName Modifiers[] = {
    {"Ctrl", ModCtrl},   {"Control", ModCtrl}, {"Alt", ModAlt},   {"Shift", ModShift},
    {"Super", ModSuper}, {"Win", ModSuper},    {"Logo", ModSuper},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const KeyInfo* FindKey(std::string_view name) {
  for (const Alias& alias : KeyAliases)
    if (SameName(alias.Name, name)) name = alias.Key;
  for (const std::span<const KeyInfo> table : {std::span<const KeyInfo>(Letters), std::span<const KeyInfo>(FunctionKeys),
                            std::span<const KeyInfo>(OtherKeys)})
    for (const KeyInfo& key : table)
      if (SameName(key.Name, name)) return &key;
  return nullptr;
}

std::optional<unsigned> FindModifier(std::string_view name) {
  for (const ModifierName& modifier : Modifiers)
    if (SameName(modifier.Name, name)) return modifier.Bit;
  return std::nullopt;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string KeyCombination::Text() const {
  std::string text;
  for (const auto& [bit, name] : {std::pair{ModCtrl, "Ctrl+"}, {ModAlt, "Alt+"}, {ModShift, "Shift+"}, {ModSuper, "Super+"}})
    if (Modifiers & bit) text += name;
  return text + std::string(Key ? Key->Name : "?");
}

std::variant<KeyCombination, std::string> ParseKeyCombination(std::string_view text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "'" + std::string.
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  KeyCombination combination;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    const std::string_view part = Trimmed(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
    if (part.empty())
      return quoted + (Trimmed(text).empty() ? " names no key" : " has an empty part: write keys like Ctrl+Alt+K");
    if (const auto bit = FindModifier(part)) {
      if (combination.Modifiers & *bit) return quoted + " names " + std::string(part) + " twice";
      combination.Modifiers |= *bit;
    } else if (const KeyInfo* key = FindKey(part)) {
      if (combination.Key)
        return quoted + " names two keys, " + std::string(combination.Key->Name) + " and " + std::string(key->Name) +
               ": one key, with modifiers, is a combination";
      combination.Key = key;
    } else {
      return quoted + ": " + std::string(part) + " is no key or modifier (keys: A-Z, 0-9, F1-F24, Space, Enter, ...; " +
             "modifiers: Ctrl, Alt, Shift, Super)";
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (!combination.Key) return quoted + " has modifiers but no key";
  if (!combination.Key->Alone && !(combination.Modifiers & (ModCtrl | ModAlt | ModSuper)))
    return quoted + " needs Ctrl, Alt or Super with it: alone it would be taken from every program";
  return combination;
}

}  // namespace tintscope
