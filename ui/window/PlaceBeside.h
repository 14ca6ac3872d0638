#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tintscope {

// Where a window of frame size size goes beside the window whose frame is owner, apart by gap,
// without covering it and inside available (the screen's free area): to its right, else below,
// else to its left, else above, sliding along that side to stay inside. When no side has room,
// the right-hand place pushed back inside available.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& available, int gap);

}  // namespace tintscope
