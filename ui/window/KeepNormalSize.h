#pragma once

class QWidget;

namespace tintscope {

// Puts a window of fixed size back in its normal state when the window system has maximised it
// or made it full screen, leaving it minimised if it is. Call it on each change of the window's
// state. The window offers neither, but some window managers do it to any window asked to:
// IceWM's window menu and its Alt+F11 make any window full screen, so does i3's full-screen key,
// and a pager can ask for either. Blown up over the screen, the window would hide what it is
// there to read and show its few controls in a corner of an empty field.
void KeepNormalSize(QWidget& window);

}  // namespace tintscope
