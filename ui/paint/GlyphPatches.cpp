#include "GlyphPatches.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace tintscope {

namespace {

// Paints compared with Qt's before the patches are trusted alone.
constexpr int PaintsToCheck = 8;
// Patches kept, and their pixels: more than a field's glyphs at all their fractions of a pixel
// and all their neighbours; beyond either the store starts again rather than grow.
constexpr std::size_t MaxPatches = 8192;
constexpr std::size_t MaxPixels = 256 * 1024;

QRgb* Row(uchar* bits, qsizetype bytesPerLine, int y) {
  return reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * bytesPerLine);
}

const QRgb* Row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

// The box of the pixels in which painted differs from under, or an empty rectangle.
QRect Differing(const QImage& painted, const QImage& under) {
  int left = painted.width(), right = -1, top = painted.height(), bottom = -1;
  for (int y = 0; y < painted.height(); ++y) {
    const QRgb* p = Row(painted, y);
    const QRgb* u = Row(under, y);
    for (int x = 0; x < painted.width(); ++x) {
      if (p[x] == u[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

std::size_t GlyphPatches::Index::SlotOf(std::uint64_t key) const {
  // Fibonacci hashing: the keys' low bits (a height, a fraction) vary little.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

int GlyphPatches::Index::Find(std::uint64_t key) const {
  if (slots_.empty()) return -1;
  for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
    if (slots_[slot].first == key) return slots_[slot].second;
    if (slots_[slot].first == None) return -1;
  }
}

void GlyphPatches::Index::Set(std::uint64_t key, int patch) {
  // At most half full, so that a search ends soon.
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<std::pair<std::uint64_t, int>> old(std::max<std::size_t>(64, 2 * slots_.size()), {None, -1});
    old.swap(slots_);
    used_ = 0;
    for (const auto& [k, p] : old)
      if (k != None) Set(k, p);
  }
  std::size_t slot = SlotOf(key);
  while (slots_[slot].first != None && slots_[slot].first != key) slot = (slot + 1) & (slots_.size() - 1);
  if (slots_[slot].first == None) ++used_;
  slots_[slot] = {key, patch};
}

void GlyphPatches::Index::Clear() {
  slots_.clear();
  used_ = 0;
}

GlyphPatches::GlyphPatches(QImage blank, QRect textArea, bool clipped, QColor textColor, DrawRun draw)
    : blank_(std::move(blank)),
      textArea_(textArea),
      clipped_(clipped),
      textColor_(textColor),
      draw_(std::move(draw)),
      ratio_(static_cast<int>(blank_.devicePixelRatio())),
      toCheck_(PaintsToCheck) {
  if (blank_.depth() != 32 || blank_.devicePixelRatio() != ratio_ || textArea_.isEmpty() ||
      !blank_.rect().contains(textArea_) || blank_.width() > 32767 || blank_.height() > 32767)
    return;
  // The text area's middle columns, in which each row is one colour: narrowed at both ends
  // until its rows are, past the antialiased corners of a frame that reaches into it.
  const auto rowsPlain = [&](int left, int right) {
    for (int y = textArea_.top(); y <= textArea_.bottom(); ++y) {
      const QRgb* row = Row(blank_, y);
      if (!std::all_of(row + left, row + right + 1, [&](QRgb pixel) { return pixel == row[left]; })) return false;
    }
    return true;
  };
  int left = textArea_.left(), right = textArea_.right();
  while (left <= right && !rowsPlain(left, right)) ++left, --right;
  if (left <= right) plainColumns_ = {left, right};
}

bool GlyphPatches::Place(const QGlyphRun& run, QPointF origin, std::vector<Placed>& placed) const {
  placed.clear();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (glyphs.size() != positions.size()) return false;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    // Qt places a glyph on 1/64 of a device pixel: a position between those is left to it.
    const double x = (origin.x() + positions[i].x()) * ratio_ * 64;
    const double y = (origin.y() + positions[i].y()) * ratio_ * 64;
    if (x != std::floor(x) || y != std::floor(y) || x < 0 || x >= 64.0 * 32768 || y < 0 || y >= (1 << 13)) return false;
    placed.push_back(Placed{static_cast<int>(i), glyphs[i], static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)});
  }
  return true;
}

QImage GlyphPatches::Painted(const QGlyphRun& run, QPointF origin, const std::vector<int>& indexes,
                             const QImage& under, const QColor& pen) const {
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  QGlyphRun some;
  some.setRawFont(run.rawFont());
  some.setFlags(run.flags());
  QList<quint32> someGlyphs;
  QList<QPointF> somePositions;
  for (const int i : indexes) {
    someGlyphs.append(glyphs[i]);
    somePositions.append(positions[i]);
  }
  some.setGlyphIndexes(someGlyphs);
  some.setPositions(somePositions);
  QImage painted = under.copy();
  painted.setDevicePixelRatio(ratio_);
  QPainter painter(&painted);
  draw_(painter, origin, some, pen);
  return painted;
}

int GlyphPatches::Cut(const QImage& painted, const QRect& box, int whole, std::uint64_t kind) {
  Patch patch;
  patch.Usable = true;
  patch.Left = static_cast<std::int16_t>(box.left() - whole);
  patch.Width = static_cast<std::int16_t>(box.width());
  patch.Top = static_cast<std::int16_t>(box.top());
  patch.Height = static_cast<std::int16_t>(box.height());
  patch.Offset = static_cast<std::uint32_t>(pool_.size());
  for (int y = box.top(); y <= box.bottom(); ++y)
    pool_.insert(pool_.end(), Row(painted, y) + box.left(), Row(painted, y) + box.left() + box.width());
  const std::size_t size = pool_.size() - patch.Offset;
  patch.Next = kinds_.Find(kind);
  for (int other = patch.Next; other >= 0; other = patches_[static_cast<std::size_t>(other)].Next) {
    const Patch& o = patches_[static_cast<std::size_t>(other)];
    if (o.Left == patch.Left && o.Width == patch.Width && o.Top == patch.Top && o.Height == patch.Height &&
        std::equal(pool_.begin() + static_cast<std::ptrdiff_t>(o.Offset),
                   pool_.begin() + static_cast<std::ptrdiff_t>(o.Offset + size),
                   pool_.begin() + static_cast<std::ptrdiff_t>(patch.Offset))) {
      pool_.resize(patch.Offset);
      patch.Offset = o.Offset;
      break;
    }
  }
  patches_.push_back(patch);
  const int index = static_cast<int>(patches_.size() - 1);
  kinds_.Set(kind, index);
  return index;
}

int GlyphPatches::Single(const QGlyphRun& run, QPointF origin, const Placed& glyph) {
  const std::uint64_t key = (std::uint64_t{glyph.Glyph} << 32) | (static_cast<std::uint64_t>(glyph.Y) << 6) |
                            static_cast<std::uint64_t>(glyph.Phase());
  if (const int found = singles_.Find(key); found >= 0) return found;

  // Where the glyph's antialiasing reaches: painted light on dark and dark on light, every
  // pixel it covers at all changes in one of the two.
  const std::vector<int> alone{glyph.Index};
  QImage dark(blank_.size(), blank_.format());
  dark.fill(Qt::black);
  QImage light(blank_.size(), blank_.format());
  light.fill(Qt::white);
  const QImage painted = Painted(run, origin, alone, blank_, textColor_);
  const QRect reach = Differing(Painted(run, origin, alone, dark, Qt::white), dark) |
                      Differing(Painted(run, origin, alone, light, Qt::black), light) | Differing(painted, blank_);
  // What shows of it: within the text area where that clips it. A patch holds wherever the
  // glyph lands on the plain columns at this height and fraction of a pixel, but not one cut
  // at the text area's side: elsewhere, more of the glyph would show.
  const QRect shows = clipped_ ? reach & textArea_ : reach;
  const auto [plainLeft, plainRight] = *plainColumns_;
  int index;
  if (!shows.isEmpty() && textArea_.contains(shows) && shows.left() >= plainLeft && shows.right() <= plainRight &&
      (!clipped_ || (shows.left() > textArea_.left() && shows.right() < textArea_.right()))) {
    // A pixel more all round, as far as the plain columns and the text area go.
    const QRect box(QPoint(std::max(shows.left() - 1, plainLeft), std::max(shows.top() - 1, textArea_.top())),
                    QPoint(std::min(shows.right() + 1, plainRight), std::min(shows.bottom() + 1, textArea_.bottom())));
    index = Cut(painted, box, glyph.Whole(), key & ~std::uint64_t{63});  // the kind: the glyph at its height
  } else {
    Patch patch;
    patch.Usable = shows.isEmpty();  // nothing drawn, nothing to copy; or a glyph left to Qt
    patches_.push_back(patch);
    index = static_cast<int>(patches_.size() - 1);
  }
  singles_.Set(key, index);
  return index;
}

int GlyphPatches::Overlap(const QGlyphRun& run, QPointF origin, const Placed& first, const Placed& second,
                          const QRect& box) {
  const std::int64_t apart = second.X - first.X;
  // (A glyph of 0xFFFF beside another would make the one key that means none.)
  if (first.Glyph >= 0xFFFF || second.Glyph >= 0xFFFF || apart < 0 || apart >= (1 << 13)) return -1;
  // The two glyphs, the first's fraction of a pixel, how far apart they stand, their height.
  const std::uint64_t key = (std::uint64_t{first.Glyph} << 48) | (std::uint64_t{second.Glyph} << 32) |
                            (static_cast<std::uint64_t>(first.Phase()) << 26) |
                            (static_cast<std::uint64_t>(apart) << 13) | static_cast<std::uint64_t>(first.Y);
  if (const int found = overlaps_.Find(key); found >= 0) return found;
  const QImage painted = Painted(run, origin, {first.Index, second.Index}, blank_, textColor_);
  const int index = Cut(painted, box, first.Whole(), key | (std::uint64_t{63} << 26));  // the kind: all but the fraction
  overlaps_.Set(key, index);
  return index;
}

void GlyphPatches::CheckWithQt(const QGlyphRun& run, QPointF origin, QImage& image, QPoint at) {
  QImage qt = blank_.copy();
  {
    QPainter painter(&qt);
    draw_(painter, origin, run, textColor_);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(qt.width()) * sizeof(QRgb);
  for (int y = 0; y < qt.height() && !broken_; ++y)
    broken_ = std::memcmp(Row(image, at.y() + y) + at.x(), Row(qt, y), rowBytes) != 0;
  if (!broken_) return;
  uchar* bits = image.bits();
  for (int y = 0; y < qt.height(); ++y) std::memcpy(Row(bits, image.bytesPerLine(), at.y() + y) + at.x(), Row(qt, y), rowBytes);
}

bool GlyphPatches::Paint(const QGlyphRun& run, QPointF origin, QImage& image, QPoint at) {
  if (broken_ || !plainColumns_ || image.format() != blank_.format() || image.devicePixelRatio() != ratio_ ||
      !image.rect().contains(QRect(at, blank_.size())))
    return false;
  if (patches_.size() > MaxPatches || pool_.size() > MaxPixels) {
    patches_.clear();
    pool_.clear();
    singles_.Clear();
    overlaps_.Clear();
    kinds_.Clear();
  }
  if (!Place(run, origin, placed_)) return false;

  // Each glyph's patch and the columns it covers; only neighbours may share columns.
  std::vector<Covered>& covered = covered_;
  covered.clear();
  for (const Placed& glyph : placed_) {
    const int index = Single(run, origin, glyph);
    const Patch& patch = patches_[static_cast<std::size_t>(index)];
    if (!patch.Usable) return false;
    const int left = glyph.Whole() + patch.Left;
    // Made where the glyph stood elsewhere: it must land on the plain columns here too.
    if (patch.Width > 0 && (left < plainColumns_->first || left + patch.Width - 1 > plainColumns_->second))
      return false;
    covered.push_back(Covered{index, left, left + patch.Width});
  }
  for (std::size_t i = 0; i < covered.size(); ++i)
    for (std::size_t j = i + 2; j < covered.size(); ++j)
      if (covered[i].Left < covered[j].Right && covered[j].Left < covered[i].Right &&
          covered[i].Left < covered[i].Right && covered[j].Left < covered[j].Right)
        return false;
  std::vector<std::pair<int, int>>& overlaps = meeting_;
  overlaps.clear();
  for (std::size_t i = 0; i + 1 < covered.size(); ++i) {
    const int left = std::max(covered[i].Left, covered[i + 1].Left);
    const int right = std::min(covered[i].Right, covered[i + 1].Right);
    if (left >= right) continue;
    // The columns they share, across the rows either reaches.
    const Patch& a = patches_[static_cast<std::size_t>(covered[i].Patch)];
    const Patch& b = patches_[static_cast<std::size_t>(covered[i + 1].Patch)];
    const int top = std::min(a.Top, b.Top);
    const QRect box(left, top, right - left, std::max(a.Top + a.Height, b.Top + b.Height) - top);
    const int index = Overlap(run, origin, placed_[i], placed_[i + 1], box);
    if (index < 0) return false;
    const Patch& overlap = patches_[static_cast<std::size_t>(index)];
    if (overlap.Width != box.width() || overlap.Top != box.top() || overlap.Height != box.height() ||
        placed_[i].Whole() + overlap.Left != left)
      return false;
    overlaps.emplace_back(index, left);
  }

  // (A patch's rows are a few pixels each: copied in place rather than through a call each.)
  uchar* bits = image.bits();
  const qsizetype line = image.bytesPerLine();
  const uchar* blankBits = blank_.constBits();
  const qsizetype blankLine = blank_.bytesPerLine();
  const std::size_t blankRow = static_cast<std::size_t>(blank_.width()) * sizeof(QRgb);
  for (int y = 0; y < blank_.height(); ++y)
    std::memcpy(Row(bits, line, at.y() + y) + at.x(), blankBits + y * blankLine, blankRow);
  const auto put = [&](int index, int left) {
    const Patch& patch = patches_[static_cast<std::size_t>(index)];
    const QRgb* from = pool_.data() + patch.Offset;
    for (int y = patch.Top; y < patch.Top + patch.Height; ++y, from += patch.Width) {
      QRgb* to = Row(bits, line, at.y() + y) + at.x() + left;
      for (int x = 0; x < patch.Width; ++x) to[x] = from[x];
    }
  };
  for (const Covered& c : covered) put(c.Patch, c.Left);
  for (const auto& [patch, left] : overlaps) put(patch, left);

  if (toCheck_ > 0) {
    --toCheck_;
    CheckWithQt(run, origin, image, at);
  }
  return true;
}

}  // namespace tintscope
