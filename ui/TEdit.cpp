#include "TEdit.h"

#include <QAccessible>
#include <QPainter>
#include <QTextLayout>

#include <climits>

#include "FrameStyle.h"
#include "RepaintBatch.h"

namespace tintscope {

namespace {

// Enough for every value a field shows in a sweep of the screen; beyond it the store starts
// again rather than grow.
constexpr qsizetype MaxLaidOut = 512;
// The line edit's own margins around its text line.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// Ticks a value must hold before the line edit is given it: over a gradient a moving pointer
// often finds the same colour for a tick or two.
constexpr int HeldToCatchUp = 3;

}  // namespace

TEdit::TEdit(QWidget* parent, const QString& accessibleName) : QLineEdit(parent) {
  setReadOnly(true);
  setAccessibleName(accessibleName);
  setTextMargins(0, 0, 0, 0);
  // A little narrower than the window's font, so that the widest colour text ("$00BADCFE")
  // fits its field whole.
  QFont narrower;
  narrower.setStretch(QFont::SemiCondensed);
  setFont(narrower);
  // Opaque, over the window's own colour: a new value then repaints the field alone, not the
  // group box beneath it as well. The style's panel paints that colour with the frame, in one
  // copy, rather than Qt filling it first.
  setBackgroundRole(QPalette::Window);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setStyle(FrameStyle::Instance());
}

void TEdit::SetText(const QString& text) {
  shown_ = text;
  behind_ = true;
  held_ = 0;
  // A focused field or one with a selection keeps its caret and selection as Qt's line edit
  // keeps them; a screen reader hears each new value.
  if (hasFocus() || hasSelectedText() || QAccessible::isActive()) {
    CatchUp();
  } else {
    RepaintBatch::Update(*this);
  }
}

bool TEdit::Shows(QLatin1StringView text) {
  if (shown_ != text) return false;
  // (Counted only while behind: a value that holds for days does not overflow the count.)
  if (behind_ && (++held_ >= HeldToCatchUp || QAccessible::isActive())) CatchUp();
  return true;
}

void TEdit::CatchUp() {
  if (!behind_) return;
  behind_ = false;
  setText(shown_);
  setCursorPosition(0);
}

bool TEdit::event(QEvent* event) {
  if (event->type() != QEvent::Paint) {
    CatchUp();
    look_.reset();
  }
  return QLineEdit::event(event);
}

const TEdit::Look& TEdit::CurrentLook() {
  if (!look_) {
    Look look;
    initStyleOption(&look.Panel);
    look.Contents = style()->subElementRect(QStyle::SE_LineEditContents, &look.Panel, this) - textMargins();
    look.TextColor = palette().text().color();
    look.Ascent = fontMetrics().ascent();
    look_ = look;
  }
  return *look_;
}

const TEdit::LaidOutText& TEdit::LaidOut(const QString& text) {
  auto found = laidOut_.constFind(text);
  if (found != laidOut_.constEnd()) return *found;
  if (laidOut_.size() >= MaxLaidOut) laidOut_.clear();

  // Measured as the line edit measures its own text.
  QTextLayout layout(text, font());
  QTextOption option;
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  option.setTextDirection(layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(INT_MAX);
  layout.endLayout();
  const QFontMetrics metrics = fontMetrics();

  LaidOutText laidOut;
  laidOut.Width = qRound(line.naturalTextWidth()) + 1;
  laidOut.Height = qMax(metrics.boundingRect(text).height(), metrics.height());
  laidOut.Ascent = qRound(line.ascent());
  laidOut.Glyphs.setText(text);
  laidOut.Glyphs.setTextFormat(Qt::PlainText);
  laidOut.Glyphs.setTextOption(option);
  laidOut.Glyphs.prepare(QTransform(), font());
  return *laidOut_.insert(text, laidOut);
}

void TEdit::paintEvent(QPaintEvent* event) {
  // The common case, a value shown whole with nothing selected, drawn from the text laid out
  // once; anything else (a selection, a text wider than the field, another direction) as Qt's
  // line edit draws it.
  const QString& shown = shown_;  // the line edit's own text, once caught up
  const Look& look = CurrentLook();
  const QRect& contents = look.Contents;
  const LaidOutText* text = shown.isEmpty() ? nullptr : &LaidOut(shown);
  const int lineWidth = contents.width() - 2 * HorizontalMargin;
  if (hasSelectedText() || layoutDirection() != Qt::LeftToRight || (alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft ||
      (alignment() & Qt::AlignVertical_Mask) != Qt::AlignVCenter || (text && text->Width > lineWidth)) {
    CatchUp();
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &look.Panel, &painter, this);
  if (!text) return;
  // A text that fits its line inside the frame needs no clip (the width is known to fit).
  if (text->Height > contents.height()) painter.setClipRect(contents);
  painter.setPen(look.TextColor);
  const int top = contents.y() + (contents.height() - text->Height + 1) / 2;
  painter.drawStaticText(QPointF(contents.x() + HorizontalMargin, top - (text->Ascent - look.Ascent)), text->Glyphs);
}

void TEdit::changeEvent(QEvent* event) {
  // Laid out in the old font or direction: no longer what the field shows.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) laidOut_.clear();
  QLineEdit::changeEvent(event);
}

}  // namespace tintscope
