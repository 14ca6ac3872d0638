#pragma once

class QWidget;

namespace tintscope {

// Places a top-level window, at the size it will show with (with its frame where the frame's
// size is known before it shows), in the middle of the primary screen. Qt would centre a
// dialog with no parent over the active window instead.
void CenterOnScreen(QWidget& window);

}  // namespace tintscope
