#pragma once

class QWidget;

namespace tintscope {

// Places a top-level window, at the size it will show with (with its frame where the frame's
// size is known before it shows), in the middle of the screen that holds its owner (the window
// of its parent widget), or of the primary screen when it has none. Qt would centre it over its
// owner, or over the active window, instead.
void CenterOnScreen(QWidget& window);

}  // namespace tintscope
