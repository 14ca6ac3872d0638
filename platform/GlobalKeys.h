#pragma once
// Keys that reach the program whichever window has the focus, the focus staying where it is.
// X11: a passive grab on the root window; Windows: RegisterHotKey; Wayland: the desktop's
// GlobalShortcuts portal, where it offers one. CreateGlobalKeys picks by the platform the
// program runs on.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeyCombination.h"

namespace tintscope {

struct GlobalKey {
  std::string Id;           // names the key in answers and to the desktop: "keep", "pause"
  std::string Description;  // what it does, as the desktop's shortcut settings list it
  KeyCombination Keys;
  std::function<void()> Pressed;  // once per press: a key held down does not repeat
};

class GlobalKeys {
 public:
  // For each key asked for, once: its id, and an empty problem when it now reaches its
  // Pressed from any window, else why not in one line ("another program holds
  // Ctrl+Alt+Shift+C", "this desktop offers no global shortcuts").
  using Answer = std::function<void(const std::string& id, const std::string& problem)>;

  virtual ~GlobalKeys() = default;
  // Asks for the keys, giving up those asked for before. X11 and Windows answer before Bind
  // returns; the portal answers later, from the event loop, once the desktop (and perhaps the
  // user) has. Pressed and answer run on the thread that made this object, from its event
  // loop: Qt's on Linux; on Windows any message loop the thread runs, a modal one too.
  virtual void Bind(std::vector<GlobalKey> keys, Answer answer) = 0;
};

// x11Display: where keys come through X11, the display (Qt's -display); empty for DISPLAY's.
std::unique_ptr<GlobalKeys> CreateGlobalKeys(const std::string& x11Display = {});

}  // namespace tintscope
