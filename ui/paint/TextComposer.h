#pragma once
// Lays out a field's texts as Qt's line edit lays out its own, and does it cheaply for the
// numbers and "$" colour texts that change at every tick under a moving pointer.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tintscope {

// A text laid out once, with what Qt's line edit measures of it to place it.
struct LaidOutText {
  QList<QGlyphRun> Glyphs;  // placed from the line's top-left corner
  int Width = 0;   // the width the line edit gives it: its natural width rounded, plus 1
  int Height = 0;  // the height of its line
  int Ascent = 0;  // its line's ascent, rounded
};

// Shaping a text anew costs some microseconds, several times a paint of it, and a pointer
// moving over the screen brings new coordinates and colours at nearly every tick. So a text
// made only of digits, "-", "$" and "A" to "F" is put together from its pairs of neighbouring
// characters, each pair laid out by Qt once: the glyphs, the step from the first glyph to the
// second (kerning included) and the second's reach to the end of the text's natural width.
// Kerning moves glyphs by pairs of neighbours, so the glyphs land where Qt puts them, and the
// measures come out the same to the 1/64 pixel Qt counts in. A pair that Qt lays out otherwise
// than as two glyphs on one line from one font, a letter drawn with different glyphs beside
// different neighbours, and a glyph reaching out of the line (it would change the line's
// height) leave their texts to Qt.
class TextComposer {
 public:
  // Left to right: the only direction a field paints its own text in.
  explicit TextComposer(const QFont& font);

  // The text laid out, composed when it can be and by Qt otherwise. Once some text has been
  // laid out by Qt, the pairs of each further text Qt lays out are learnt for the texts that
  // follow: the first text alone, as at start-up, costs nothing more.
  LaidOutText LayOut(const QString& text);
  // The text put together from pairs already learnt, or nothing.
  std::optional<LaidOutText> Composed(const QString& text) const;
  // The text as Qt lays it out, and the natural width before rounding.
  static LaidOutText LayOutWithQt(const QFont& font, const QString& text, Qt::LayoutDirection direction,
                                  qreal* naturalWidth = nullptr);

 private:
  static constexpr std::size_t Letters = 18;
  static std::optional<std::size_t> LetterOf(QChar c);
  static constexpr std::size_t PairIndex(std::size_t first, std::size_t second) { return first * Letters + second; }

  struct Pair {
    enum class State : std::uint8_t { Unknown, Learnt, Refused } Is = State::Unknown;
    qreal Step = 0;  // from the first glyph's place to the second's
    qreal Tail = 0;  // from the second glyph's place to the end of the text's natural width
  };
  void Learn(const QString& text);
  void LearnPair(std::size_t first, std::size_t second);
  // Whether a glyph of the font stays inside its line: then it adds nothing to the height Qt
  // measures for a text.
  bool InsideLine(std::uint32_t glyph) const;

  QFont font_;
  std::array<Pair, Letters * Letters> pairs_{};
  std::array<std::optional<std::uint32_t>, Letters> glyphs_{};  // each letter's glyph
  std::array<bool, Letters> insideLine_{};
  // What every pair learnt shares: the font the glyphs come from, the baseline, the line's
  // ascent and the height of a line whose glyphs stay inside it.
  QRawFont rawFont_;
  QGlyphRun::GlyphRunFlags flags_;
  qreal baseline_ = 0;
  int ascent_ = 0;
  std::optional<int> lineHeight_;
  bool learning_ = false;  // from the second text Qt lays out on
};

}  // namespace tintscope
