#pragma once

class QWidget;

namespace tintscope {

// Waits, before a window goes, until the display has answered the last frame the window sent
// it. Qt 6.4's Wayland plugin handles those answers on a thread of its own and does not keep
// that thread out of a window that is hidden or destroyed meanwhile: a window that goes just
// as its frame is answered leaves the thread working in freed memory ("QMutex: destroying
// locked mutex" at best, a crash at worst). Call it right before the window hides, once
// nothing more is to change on it (paints that go round Qt's paint events, as RepaintBatch's
// direct ones do, must have stopped; Qt's own are waited out). It returns once the answer is
// in and done with, or after a quarter of a second: a window the compositor does not show
// (minimised) is answered no more. Other windowing systems have nothing to wait for: there it
// returns at once.
void LetLastFrameLand(QWidget& window);

}  // namespace tintscope
