#pragma once
// One line of text laid out as the fields' QTextLayout lays it out (left to right, trailing
// spaces kept, no wrapping), from each character's glyph and each neighbouring pair's advance
// (kerning included): for texts of printable ASCII in which Qt lays out every neighbouring pair
// as the two characters' own glyphs (no ligature, no fallback font). What Qt makes of each
// character and each pair is asked of it once per font, when a text first holds them; and a
// sample of the texts laid out here is laid out by Qt as well, and one that differs turns the
// shortcut off for that font. A field's text that changes at every tick (the inspector's
// forms) is then laid out for a fraction of what Qt's layout costs.

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QVarLengthArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QString;

namespace tintscope {

class PairwiseLayout {
 public:
  // The one for font, shared by the fields that use it.
  static std::shared_ptr<PairwiseLayout> For(const QFont& font);
  explicit PairwiseLayout(const QFont& font) : font_(font) {}

  struct Line {
    qreal Ascent = 0;        // the line's, as QTextLine::ascent
    qreal NaturalWidth = 0;  // as QTextLine::naturalTextWidth
    QVarLengthArray<quint32, 48> Glyphs;
    QVarLengthArray<QPointF, 48> Places;  // from the line's top-left corner, as QGlyphRun's
    // How far the glyphs' boxes reach above and below the baseline, as QFontEngine's
    // boundingBox takes them (a box's top up to a whole pixel for its bottom).
    qreal InkTop = 0, InkBottom = 0;
  };
  // Lays text out into line; false where it is not of the kind described above (or the sample
  // found this font's layout otherwise), for Qt's layout to do.
  bool LayOut(const QString& text, Line& line);

  // The font the glyphs are drawn in, and the run's flags, as Qt's layout gives them.
  const QRawFont& Font() const { return rawFont_; }
  QGlyphRun::GlyphRunFlags Flags() const { return flags_; }

 private:
  static constexpr int First = 0x20, Count = 0x7F - First;  // ' ' to '~'
  enum class Known : quint8 { Unasked, Yes, No };
  static constexpr qint32 Unasked = INT32_MIN, Unusable = INT32_MIN + 1;
  // Asks Qt about character c (its index from First); and the advance of a before b, in 1/64
  // pixel (Unusable where Qt lays the pair out otherwise).
  bool Character(int c);
  qint32 Advance(int a, int b);
  // Whether Qt lays text out exactly as line holds it.
  bool SameAsQt(const QString& text, const Line& line) const;

  QFont font_;
  bool off_ = false;
  QRawFont rawFont_;  // of the first character asked
  QGlyphRun::GlyphRunFlags flags_;
  qreal ascent_ = 0;
  std::array<Known, Count> characters_{};
  std::array<quint32, Count> glyphs_{};
  std::array<qint64, Count> ending_{};  // the natural width it adds as a line's last, in 1/64 pixel
  std::array<qreal, Count> inkTops_{}, inkBottoms_{};
  std::vector<qint32> pairs_ = std::vector<qint32>(static_cast<std::size_t>(Count) * Count, Unasked);
  unsigned laidOut_ = 0;  // texts laid out here
};

}  // namespace tintscope
