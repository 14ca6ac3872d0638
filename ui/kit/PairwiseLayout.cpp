#include "PairwiseLayout.h"

#include <QString>
#include <QTextLayout>

#include <climits>
#include <cmath>
#include <utility>

namespace tintscope {

namespace {

// Texts laid out here that Qt lays out too: the first few of a font, then one in so many.
constexpr unsigned CheckedFirst = 16;
constexpr unsigned CheckedEvery = 128;

// Lays text out in one line as a field does.
struct QtLine {
  QtLine(const QString& text, const QFont& font) : layout(text, font) {
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    line = layout.createLine();
    line.setLineWidth(INT_MAX);
    layout.endLayout();
  }
  QTextLayout layout;
  QTextLine line;
};

// The value in 1/64 pixel, where it is one exactly.
bool Sixty4ths(qreal value, qint64& out) {
  const qreal scaled = value * 64;
  if (scaled != std::floor(scaled) || std::abs(scaled) > 1e12) return false;
  out = static_cast<qint64>(scaled);
  return true;
}

}  // namespace

std::shared_ptr<PairwiseLayout> PairwiseLayout::For(const QFont& font) {
  static std::vector<std::shared_ptr<PairwiseLayout>> layouts;
  for (const auto& layout : layouts)
    if (layout->font_ == font) return layout;
  layouts.push_back(std::make_shared<PairwiseLayout>(font));
  return layouts.back();
}

bool PairwiseLayout::Character(int c) {
  Known& known = characters_[static_cast<std::size_t>(c)];
  if (known == Known::Unasked) {
    known = Known::No;
    const QtLine qt(QString(QChar(First + c)), font_);
    const QList<QGlyphRun> runs = qt.line.glyphRuns();
    if (runs.size() != 1) return false;
    const QGlyphRun& run = runs.front();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    qint64 width = 0;
    if (glyphs.size() != 1 || places.size() != 1 || glyphs.front() == 0 || places.front() != QPointF(0, qt.line.ascent()) ||
        !Sixty4ths(qt.line.naturalTextWidth(), width))
      return false;
    if (!rawFont_.isValid()) {
      rawFont_ = run.rawFont();
      flags_ = run.flags();
      ascent_ = qt.line.ascent();
    } else if (run.rawFont() != rawFont_ || run.flags() != flags_ || qt.line.ascent() != ascent_) {
      return false;
    }
    const QRectF box = rawFont_.boundingRect(glyphs.front());
    glyphs_[static_cast<std::size_t>(c)] = glyphs.front();
    ending_[static_cast<std::size_t>(c)] = width;
    inkTops_[static_cast<std::size_t>(c)] = box.top();
    inkBottoms_[static_cast<std::size_t>(c)] = std::ceil(box.top()) + box.height();
    known = Known::Yes;
  }
  return known == Known::Yes;
}

qint32 PairwiseLayout::Advance(int a, int b) {
  qint32& advance = pairs_[static_cast<std::size_t>(a) * Count + static_cast<std::size_t>(b)];
  if (advance == Unasked) {
    advance = Unusable;
    const QChar pair[] = {QChar(First + a), QChar(First + b)};
    const QtLine qt(QString(pair, 2), font_);
    const QList<QGlyphRun> runs = qt.line.glyphRuns();
    if (runs.size() != 1) return advance;
    const QList<QPointF> places = runs.front().positions();
    qint64 x = 0;
    if (places.size() != 2 || !Sixty4ths(places[1].x(), x) || x <= Unusable || x > INT_MAX) return advance;
    // Checked whole: the glyphs and places, and the width of the line.
    Line line;
    line.Ascent = ascent_;
    for (const int c : {a, b}) line.Glyphs.push_back(glyphs_[static_cast<std::size_t>(c)]);
    line.Places = {QPointF(0, ascent_), QPointF(static_cast<qreal>(x) / 64, ascent_)};
    line.NaturalWidth = static_cast<qreal>(x + ending_[static_cast<std::size_t>(b)]) / 64;
    if (SameAsQt(QString(pair, 2), line)) advance = static_cast<qint32>(x);
  }
  return advance;
}

bool PairwiseLayout::SameAsQt(const QString& text, const Line& line) const {
  const QtLine qt(text, font_);
  const QList<QGlyphRun> runs = qt.line.glyphRuns();
  if (runs.size() != 1 || qt.line.ascent() != line.Ascent || qt.line.naturalTextWidth() != line.NaturalWidth) return false;
  const QGlyphRun& run = runs.front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> places = run.positions();
  return run.rawFont() == rawFont_ && run.flags() == flags_ &&
         std::equal(glyphs.begin(), glyphs.end(), line.Glyphs.begin(), line.Glyphs.end()) &&
         std::equal(places.begin(), places.end(), line.Places.begin(), line.Places.end());
}

bool PairwiseLayout::LayOut(const QString& text, Line& line) {
  if (off_ || text.isEmpty()) return false;
  for (const QChar ch : text) {
    const int c = ch.unicode() - First;
    if (c < 0 || c >= Count || !Character(c)) return false;
  }
  line.Ascent = ascent_;
  line.Glyphs.clear();
  line.Places.clear();
  line.InkTop = 0;
  line.InkBottom = 0;
  qint64 x = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int c = text[i].unicode() - First;
    const auto at = static_cast<std::size_t>(c);
    line.Glyphs.push_back(glyphs_[at]);
    line.Places.push_back(QPointF(static_cast<qreal>(x) / 64, ascent_));
    line.InkTop = std::min(line.InkTop, inkTops_[at]);
    line.InkBottom = std::max(line.InkBottom, inkBottoms_[at]);
    if (i + 1 == text.size()) {
      x += ending_[at];
    } else {
      const qint32 advance = Advance(c, text[i + 1].unicode() - First);
      if (advance == Unusable) return false;
      x += advance;
    }
  }
  line.NaturalWidth = static_cast<qreal>(x) / 64;
  const unsigned n = laidOut_++;
  if ((n < CheckedFirst || n % CheckedEvery == 0) && !SameAsQt(text, line)) {
    off_ = true;
    return false;
  }
  return true;
}

}  // namespace tintscope
