#include "TextComposer.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <climits>
#include <utility>

namespace tintscope {

namespace {

// What the numbers and "$" colour texts are made of.
constexpr char16_t Alphabet[] = u"0123456789-$ABCDEF";

}  // namespace

TextComposer::TextComposer(const QFont& font) : font_(font) {
  static_assert(std::size(Alphabet) - 1 == Letters);
}

std::optional<std::size_t> TextComposer::LetterOf(QChar c) {
  for (std::size_t letter = 0; letter < Letters; ++letter)
    if (c == QChar(Alphabet[letter])) return letter;
  return std::nullopt;
}

LaidOutText TextComposer::LayOutWithQt(const QFont& font, const QString& text, Qt::LayoutDirection direction,
                                       qreal* naturalWidth) {
  // Measured as the line edit measures its own text.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(INT_MAX);
  layout.endLayout();
  const QFontMetrics metrics(font);

  LaidOutText laidOut;
  laidOut.Width = qRound(line.naturalTextWidth()) + 1;
  laidOut.Height = qMax(metrics.boundingRect(text).height(), metrics.height());
  laidOut.Ascent = qRound(line.ascent());
  laidOut.Glyphs = line.glyphRuns();
  if (naturalWidth) *naturalWidth = line.naturalTextWidth();
  return laidOut;
}

LaidOutText TextComposer::LayOut(const QString& text) {
  if (std::optional<LaidOutText> composed = Composed(text)) return std::move(*composed);
  LaidOutText laidOut = LayOutWithQt(font_, text, Qt::LeftToRight);
  if (learning_) Learn(text);
  learning_ = true;
  return laidOut;
}

std::optional<LaidOutText> TextComposer::Composed(const QString& text) const {
  if (text.size() < 2 || !lineHeight_) return std::nullopt;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  // Sums of Qt's own measures, all of them multiples of 1/64: exact, as Qt's are.
  qreal x = 0;
  qreal tail = 0;
  std::optional<std::size_t> previous;
  for (const QChar c : text) {
    const std::optional<std::size_t> letter = LetterOf(c);
    if (!letter) return std::nullopt;
    if (previous) {
      const Pair& pair = pairs_[PairIndex(*previous, *letter)];
      if (pair.Is != Pair::State::Learnt) return std::nullopt;
      x += pair.Step;
      tail = pair.Tail;
    }
    // Each letter of a learnt pair has its glyph; the first letter's pair is checked with the
    // second letter.
    if (!glyphs_[*letter] || !insideLine_[*letter]) return std::nullopt;
    glyphs.append(*glyphs_[*letter]);
    positions.append(QPointF(x, baseline_));
    previous = letter;
  }

  QGlyphRun run;
  run.setRawFont(rawFont_);
  run.setFlags(flags_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  LaidOutText laidOut;
  laidOut.Glyphs = {run};
  laidOut.Width = qRound(x + tail) + 1;
  laidOut.Height = *lineHeight_;
  laidOut.Ascent = ascent_;
  return laidOut;
}

void TextComposer::Learn(const QString& text) {
  for (qsizetype i = 1; i < text.size(); ++i) {
    const std::optional<std::size_t> first = LetterOf(text[i - 1]), second = LetterOf(text[i]);
    if (first && second && pairs_[PairIndex(*first, *second)].Is == Pair::State::Unknown) LearnPair(*first, *second);
  }
}

void TextComposer::LearnPair(std::size_t first, std::size_t second) {
  Pair& pair = pairs_[PairIndex(first, second)];
  pair.Is = Pair::State::Refused;  // unless Qt lays it out as expected
  qreal natural = 0;
  const LaidOutText laidOut =
      LayOutWithQt(font_, QString(QChar(Alphabet[first])) + QChar(Alphabet[second]), Qt::LeftToRight, &natural);
  if (laidOut.Glyphs.size() != 1) return;  // a character from another font
  const QGlyphRun& run = laidOut.Glyphs.front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (glyphs.size() != 2 || positions.size() != 2 || positions[0].x() != 0 || positions[0].y() != positions[1].y())
    return;
  if (!rawFont_.isValid()) {
    rawFont_ = run.rawFont();
    flags_ = run.flags();
    baseline_ = positions[0].y();
    ascent_ = laidOut.Ascent;
  }
  if (run.rawFont() != rawFont_ || run.flags() != flags_ || positions[0].y() != baseline_ || laidOut.Ascent != ascent_)
    return;
  // A letter drawn with another glyph beside some neighbours than beside others.
  if ((glyphs_[first] && *glyphs_[first] != glyphs[0]) || (glyphs_[second] && *glyphs_[second] != glyphs[1])) return;

  for (const auto& [letter, glyph] : {std::pair{first, glyphs[0]}, std::pair{second, glyphs[1]}}) {
    glyphs_[letter] = glyph;
    insideLine_[letter] = InsideLine(glyph);
  }
  if (!lineHeight_ && insideLine_[first] && insideLine_[second]) lineHeight_ = laidOut.Height;
  pair.Step = positions[1].x();
  pair.Tail = natural - positions[1].x();
  pair.Is = Pair::State::Learnt;
}

bool TextComposer::InsideLine(std::uint32_t glyph) const {
  const QRectF box = rawFont_.boundingRect(glyph);
  return box.top() >= -rawFont_.ascent() && box.bottom() <= rawFont_.descent();
}

}  // namespace tintscope
