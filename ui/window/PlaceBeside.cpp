#include "PlaceBeside.h"

#include <algorithm>

namespace tintscope {

namespace {

// start held so that length fits from low to high; low when it cannot fit at all.
int Slide(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length + 1)); }

}  // namespace

QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& available, int gap) {
  const int w = size.width(), h = size.height();
  const int alongY = Slide(owner.top(), h, available.top(), available.bottom());
  const int alongX = Slide(owner.left(), w, available.left(), available.right());
  const QPoint right(owner.right() + 1 + gap, alongY);
  const QPoint candidates[] = {right, {alongX, owner.bottom() + 1 + gap}, {owner.left() - gap - w, alongY},
                               {alongX, owner.top() - gap - h}};
  for (const QPoint& at : candidates)
    if (available.contains(QRect(at, size))) return at;
  return {Slide(right.x(), w, available.left(), available.right()), alongY};
}

}  // namespace tintscope
