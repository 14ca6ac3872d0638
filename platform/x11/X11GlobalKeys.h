#pragma once
// Keys from any window on an X server: a passive grab of each combination on the root window,
// on a connection of its own, whose events Qt's event loop reports through a socket notifier.
//
// A connection of its own rather than Qt's: Qt reads its connection on a thread of its own and
// would hand over the events only through a native event filter, which exists only while Qt's
// platform is xcb (not for the line readout, nor a window on Wayland); and on its own
// connection each grab's error comes back to this object and no one else.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GlobalKeys.h"

class QObject;
class QSocketNotifier;

namespace tintscope {

class X11GlobalKeys final : public GlobalKeys {
 public:
  // displayName: null for DISPLAY's. Needs a Qt event loop for the presses.
  explicit X11GlobalKeys(const char* displayName);
  ~X11GlobalKeys() override;
  X11GlobalKeys(const X11GlobalKeys&) = delete;
  X11GlobalKeys& operator=(const X11GlobalKeys&) = delete;

  void Bind(std::vector<GlobalKey> keys, Answer answer) override;

 private:
  struct Grabbed {
    GlobalKey Key;
    std::vector<xcb_keycode_t> Keycodes;
    std::uint16_t Modifiers = 0;  // the X modifier mask it is held with
  };

  void ReadKeyboard();
  std::string Grab(Grabbed& grabbed);
  void Ungrab(const Grabbed& grabbed);
  void Drain();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::string problem_;  // why no key can be had at all, when none can
  std::vector<std::uint16_t> lockVariants_;  // the lock modifiers a grab is repeated with
  std::uint16_t altMask_ = XCB_MOD_MASK_1;
  std::uint16_t superMask_ = XCB_MOD_MASK_4;
  std::vector<Grabbed> grabbed_;
  std::set<xcb_keycode_t> down_;  // keys pressed and not yet released: presses while held are repeats
  bool repeatsDetectable_ = false;
  std::unique_ptr<QObject> context_;
  QSocketNotifier* notifier_ = nullptr;  // owned by context_
};

}  // namespace tintscope
