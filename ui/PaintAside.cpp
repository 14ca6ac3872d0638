#include "PaintAside.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tintscope {

namespace {

std::uint64_t Word(const uchar* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The first and the last byte at which two rows of n bytes differ, rows known to differ: found
// from either end, eight bytes at a time while they can be.
std::pair<std::size_t, std::size_t> DifferingBytes(const uchar* a, const uchar* b, std::size_t n) {
  std::size_t first = 0;
  while (first + 8 <= n && Word(a + first) == Word(b + first)) first += 8;
  while (a[first] == b[first]) ++first;
  std::size_t end = n;
  while (end >= first + 8 && Word(a + end - 8) == Word(b + end - 8)) end -= 8;
  while (a[end - 1] == b[end - 1]) --end;
  return {first, end - 1};
}

// Copies the pixels of rect in from to the rectangle of the same size at to's point at; the
// two images have the same format.
void CopyPixels(const QImage& from, const QRect& rect, QImage& to, QPoint at) {
  const std::size_t pixelBytes = static_cast<std::size_t>(from.depth() / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * pixelBytes;
  for (int row = 0; row < rect.height(); ++row)
    std::memcpy(to.scanLine(at.y() + row) + static_cast<std::size_t>(at.x()) * pixelBytes,
                from.constScanLine(rect.y() + row) + static_cast<std::size_t>(rect.x()) * pixelBytes, rowBytes);
}

}  // namespace

bool PaintAside::Handles(const QImage& image) {
  const qreal ratio = image.devicePixelRatio();
  return !image.isNull() && image.depth() % 8 == 0 && ratio >= 1 && ratio == std::floor(ratio);
}

QRect PaintAside::ToCopy(const QRect& area) const {
  return QRect((area.topLeft() + offset_) * ratio_, area.size() * ratio_);
}

QImage& PaintAside::Copy(const QImage& image, const std::vector<QRect>& areas) {
  ratio_ = static_cast<int>(image.devicePixelRatio());
  const QRect window(QPoint(), image.size() / ratio_);
  areas_.clear();
  QRect bounds;
  for (const QRect& area : areas) {
    areas_.push_back(area & window);
    bounds |= areas_.back();
  }
  offset_ = -bounds.topLeft();
  const QSize size = bounds.size() * ratio_;
  if (copy_.format() != image.format() || copy_.width() < size.width() || copy_.height() < size.height())
    copy_ = QImage(size.expandedTo(copy_.format() == image.format() ? copy_.size() : QSize()), image.format());
  copy_.setDevicePixelRatio(ratio_);

  for (const QRect& area : areas_)
    CopyPixels(image, QRect(area.topLeft() * ratio_, area.size() * ratio_), copy_, ToCopy(area).topLeft());
  return copy_;
}

QRegion PaintAside::Changed(const QImage& image) const {
  const std::size_t pixelBytes = static_cast<std::size_t>(image.depth() / 8);
  QRegion changed;
  for (const QRect& area : areas_) {
    const QRect in(area.topLeft() * ratio_, area.size() * ratio_);
    const QRect aside = ToCopy(area);
    const std::size_t rowBytes = static_cast<std::size_t>(in.width()) * pixelBytes;
    // The box around the differing pixels, in the area's own pixels.
    int left = in.width(), right = -1, top = in.height(), bottom = -1;
    for (int row = 0; row < in.height(); ++row) {
      const uchar* was = image.constScanLine(in.y() + row) + static_cast<std::size_t>(in.x()) * pixelBytes;
      const uchar* now = copy_.constScanLine(aside.y() + row) + static_cast<std::size_t>(aside.x()) * pixelBytes;
      if (std::memcmp(was, now, rowBytes) == 0) continue;
      const auto [first, last] = DifferingBytes(was, now, rowBytes);
      left = std::min(left, static_cast<int>(first / pixelBytes));
      right = std::max(right, static_cast<int>(last / pixelBytes));
      top = std::min(top, row);
      bottom = row;
    }
    // Back in the window's coordinates: the points whose pixels hold the box.
    if (bottom >= 0)
      changed += QRect(QPoint((in.x() + left) / ratio_, (in.y() + top) / ratio_),
                       QPoint((in.x() + right) / ratio_, (in.y() + bottom) / ratio_));
  }
  return changed;
}

void PaintAside::PutBack(QImage& image, const QRegion& region) const {
  for (const QRect& rect : region) CopyPixels(copy_, ToCopy(rect), image, rect.topLeft() * ratio_);
}

}  // namespace tintscope
