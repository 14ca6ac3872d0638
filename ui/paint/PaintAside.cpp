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

// Whether 32 bytes from a and from b are the same.
bool SameBlock(const uchar* a, const uchar* b) {
  return ((Word(a) ^ Word(b)) | (Word(a + 8) ^ Word(b + 8)) | (Word(a + 16) ^ Word(b + 16)) |
          (Word(a + 24) ^ Word(b + 24))) == 0;
}

// The first and the last byte at which two rows of n bytes differ, rows known to differ: found
// from either end, 32 and then eight bytes at a time while they can be.
std::pair<std::size_t, std::size_t> DifferingBytes(const uchar* a, const uchar* b, std::size_t n) {
  std::size_t first = 0;
  while (first + 32 <= n && SameBlock(a + first, b + first)) first += 32;
  while (first + 8 <= n && Word(a + first) == Word(b + first)) first += 8;
  while (a[first] == b[first]) ++first;
  std::size_t end = n;
  while (end >= first + 32 && SameBlock(a + end - 32, b + end - 32)) end -= 32;
  while (end >= first + 8 && Word(a + end - 8) == Word(b + end - 8)) end -= 8;
  while (a[end - 1] == b[end - 1]) --end;
  return {first, end - 1};
}

// The byte at which an image's pixel is.
const uchar* PixelAt(const QImage& image, QPoint at) {
  return image.constBits() + static_cast<qsizetype>(at.y()) * image.bytesPerLine() +
         static_cast<qsizetype>(at.x()) * (image.depth() / 8);
}

// Copies the pixels of rect in from to the rectangle of the same size at to's point at; the
// two images have the same format.
void CopyPixels(const QImage& from, const QRect& rect, QImage& to, QPoint at) {
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(from.depth() / 8);
  const qsizetype fromLine = from.bytesPerLine(), toLine = to.bytesPerLine();
  const uchar* source = PixelAt(from, rect.topLeft());
  uchar* target = to.bits() + (PixelAt(to, at) - to.constBits());
  for (int row = 0; row < rect.height(); ++row, source += fromLine, target += toLine)
    std::memcpy(target, source, rowBytes);
}

}  // namespace

bool PaintAside::Handles(const QImage& image) {
  const qreal ratio = image.devicePixelRatio();
  return !image.isNull() && image.depth() % 8 == 0 && ratio >= 1 && ratio == std::floor(ratio);
}

QRect PaintAside::ToCopy(const QRect& area) const {
  return QRect((area.topLeft() + offset_) * ratio_, area.size() * ratio_);
}

void PaintAside::Take(const QImage& image, std::size_t area) {
  const QRect& in = areas_[area];
  CopyPixels(image, QRect(in.topLeft() * ratio_, in.size() * ratio_), copy_, ToCopy(in).topLeft());
}

QPainter& PaintAside::Prepare(const QImage& image, const std::vector<QRect>& areas) {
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
  if (copy_.format() != image.format() || copy_.width() < size.width() || copy_.height() < size.height() ||
      copy_.devicePixelRatio() != ratio_) {
    // A painter takes the image's size and ratio when it opens: it opens on the new copy.
    if (painter_.isActive()) painter_.end();
    const QSize kept = copy_.format() == image.format() ? copy_.size() : QSize();
    copy_ = QImage(size.expandedTo(kept), image.format());
    copy_.setDevicePixelRatio(ratio_);
  }
  if (!painter_.isActive()) painter_.begin(&copy_);
  painter_.resetTransform();
  return painter_;
}

QRegion PaintAside::Changed(const QImage& image) const {
  const std::size_t pixelBytes = static_cast<std::size_t>(image.depth() / 8);
  const qsizetype imageLine = image.bytesPerLine(), copyLine = copy_.bytesPerLine();
  QRegion changed;
  for (const QRect& area : areas_) {
    const QRect in(area.topLeft() * ratio_, area.size() * ratio_);
    const QRect aside = ToCopy(area);
    const std::size_t rowBytes = static_cast<std::size_t>(in.width()) * pixelBytes;
    // The box around the differing pixels, in the area's own pixels.
    int left = in.width(), right = -1, top = in.height(), bottom = -1;
    const uchar* was = PixelAt(image, in.topLeft());
    const uchar* now = PixelAt(copy_, aside.topLeft());
    for (int row = 0; row < in.height(); ++row, was += imageLine, now += copyLine) {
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
