#pragma once

#include <xcb/xcb.h>

namespace tintscope {

// Qt's connection while the program shows its windows through Qt's X11 plugin; null on others
// (the offscreen one offers the X11 interface too, with no connection behind it). Requests on it
// stay in order with Qt's own for the same windows.
xcb_connection_t* QtXcbConnection();

}  // namespace tintscope
