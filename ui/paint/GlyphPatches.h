#pragma once
// A field's text put straight into a window's pixels from patches that Qt painted once, rather
// than drawn by Qt's painter at every tick. Under a moving pointer every field shows a new
// value a hundred times a second, and drawing one through QPainter (its state, the glyph
// cache's look-ups, blending each glyph's alpha map pixel by pixel) was most of a tick's work.
//
// Exact by construction, on the middle columns of the field's text area in which each row is
// one colour (a frame's inner shadow is a row of its own colour):
// - A glyph at a given fraction of a pixel and a given height is painted by Qt once, alone,
//   over the field's own background. The patch is the box its antialiasing reaches (found by
//   painting it light on dark and dark on light), a pixel wider all round, and it is valid
//   wherever on those columns the glyph lands at that fraction.
// - Where two neighbouring glyphs' boxes share columns, those columns are taken from Qt's
//   paint of the two together, in the order Qt draws them.
// - A glyph whose box meets another's other than its neighbour's, reaches out of a text area
//   that does not clip it, or is cut at the side of one that does, leaves the text to Qt.
// The first paints made this way are also made by Qt and compared: a mismatch puts Qt's paint
// in its place and leaves every text to Qt from then on.

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace tintscope {

class GlyphPatches {
 public:
  // Draws a glyph run as the field draws its text, the run's positions from origin, with the
  // painter's origin at the field's top-left corner; the pen is the colour to draw with.
  using DrawRun = std::function<void(QPainter&, QPointF origin, const QGlyphRun&, const QColor& pen)>;

  // For a field that, without text, paints blank (in device pixels, at its device pixel
  // ratio), whose text is drawn in textColor inside textArea (in device pixels): clipped to it,
  // or where it is not, a text whose glyphs reach out of it is left to Qt.
  GlyphPatches(QImage blank, QRect textArea, bool clipped, QColor textColor, DrawRun draw);

  const QImage& Blank() const { return blank_; }
  const QColor& TextColor() const { return textColor_; }
  // Whether a paint checked against Qt's differed from it.
  bool Broken() const { return broken_; }

  // Puts the field showing run (drawn from origin, in the field's points) into image, its
  // top-left corner at device pixel at. False, with nothing written, when the text is left to
  // Qt: image of another format or ratio than the blank, too small, a text area that is not
  // plain, glyphs that cannot be patched.
  bool Paint(const QGlyphRun& run, QPointF origin, QImage& image, QPoint at);

 private:
  // A patch: its columns from the whole device pixel its glyph (the first, for two) stands
  // on, its rows those of the field, its pixels row by row in the pool from Offset.
  // (Small, as a field keeps some thousands: a field is far narrower and lower than 32767
  // device pixels, and the pool far smaller than 2^32 pixels.)
  struct Patch {
    std::uint32_t Offset = 0;
    std::int32_t Next = -1;  // the next patch of its kind (the same glyphs at another fraction of a pixel)
    std::int16_t Left = 0;
    std::int16_t Width = 0;
    std::int16_t Top = 0;
    std::int16_t Height = 0;
    bool Usable = false;
  };
  // A glyph as the run places it, in 1/64 device pixels.
  struct Placed {
    int Index;  // in the run
    std::uint32_t Glyph;
    std::int64_t X;
    std::int64_t Y;
    int Whole() const { return static_cast<int>(X >> 6); }  // the device column it stands on
    int Phase() const { return static_cast<int>(X & 63); }
  };
  // Keys to patches in one flat table, open addressed: a paint's look-ups, a dozen for each
  // field, stay within a few cache lines (a node-based map's took a tenth of a tick).
  class Index {
   public:
    static constexpr std::uint64_t None = ~std::uint64_t{0};  // no key is this
    int Find(std::uint64_t key) const;  // -1 when absent
    void Set(std::uint64_t key, int patch);
    void Clear();

   private:
    std::size_t SlotOf(std::uint64_t key) const;
    std::vector<std::pair<std::uint64_t, int>> slots_;
    std::size_t used_ = 0;
  };

  // The glyphs placed, or nothing when Qt could not place them on exactly those 1/64 pixels.
  bool Place(const QGlyphRun& run, QPointF origin, std::vector<Placed>& placed) const;
  // The glyph's patch (an index into patches_), made when it is not there yet.
  int Single(const QGlyphRun& run, QPointF origin, const Placed& glyph);
  // The patch for the box of the field (in device pixels) where two neighbours' patches meet,
  // or -1 where the two cannot be told apart in a key.
  int Overlap(const QGlyphRun& run, QPointF origin, const Placed& first, const Placed& second, const QRect& box);
  // under (the blank, or a plain fill) with run's glyphs at indexes drawn over it in pen.
  QImage Painted(const QGlyphRun& run, QPointF origin, const std::vector<int>& indexes, const QImage& under,
                 const QColor& pen) const;
  // A box of an image painted with glyphs as a new patch, placed from the column whole, of the
  // kind given: its pixels go into the pool, unless a patch of that kind has the same ones.
  // Qt paints a glyph at a few fractions of a pixel, and the patches are made for each of the
  // 64 a glyph may stand at: most of them share their pixels.
  int Cut(const QImage& painted, const QRect& box, int whole, std::uint64_t kind);
  // Compares the field just put into image at at with Qt's paint of it; where they differ,
  // puts Qt's there instead, and leaves every later text to Qt.
  void CheckWithQt(const QGlyphRun& run, QPointF origin, QImage& image, QPoint at);

  QImage blank_;
  QRect textArea_;
  bool clipped_;
  QColor textColor_;
  DrawRun draw_;
  int ratio_;
  // The first and last columns of the text area in which each row is one colour, if any.
  std::optional<std::pair<int, int>> plainColumns_;
  int toCheck_;           // paints still to be compared with Qt's
  bool broken_ = false;   // a paint differed from Qt's
  std::vector<Patch> patches_;
  std::vector<QRgb> pool_;  // the patches' pixels
  Index singles_;
  Index overlaps_;
  Index kinds_;  // each kind's last patch
  // A glyph's patch as placed, and the columns of the field it covers, Right past the last.
  struct Covered {
    int Patch;
    int Left, Right;
  };
  // Kept from paint to paint: the glyphs placed, their patches, and the patches where
  // neighbours meet with the columns they start at.
  std::vector<Placed> placed_;
  std::vector<Covered> covered_;
  std::vector<std::pair<int, int>> meeting_;
};

}  // namespace tintscope
