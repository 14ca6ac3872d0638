#include "TEdit.h"

#include <QAccessible>
#include <QGlyphRun>
#include <QPainter>

#include "FrameStyle.h"
#include "PaintAside.h"
#include "RepaintBatch.h"

namespace tintscope {

namespace {

// Texts laid out by Qt that a field keeps: the colour names many times over, and the values
// of a sweep of the screen where a font's numbers cannot be composed. Beyond it the store
// starts again rather than grow.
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
    patchesChecked_[0] = patchesChecked_[1] = noPatches_ = false;
  }
  // The glyphs Qt draws with come from the font and the screen.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::ScreenChangeInternal) {
    textAsItself_.reset();
    for (auto& patches : patches_) patches.reset();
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

const LaidOutText& TEdit::LaidOut(const QString& text) {
  if (composed_ && composed_->first == text) return composed_->second;
  auto found = laidOut_.constFind(text);
  if (found != laidOut_.constEnd()) return *found;
  const auto keep = [&](LaidOutText laidOut) -> const LaidOutText& {
    if (laidOut_.size() >= MaxLaidOut) laidOut_.clear();
    return *laidOut_.insert(text, std::move(laidOut));
  };
  if (layoutDirection() != Qt::LeftToRight) return keep(TextComposer::LayOutWithQt(font(), text, layoutDirection()));
  if (!composer_) composer_.emplace(font());
  if (std::optional<LaidOutText> composed = composer_->Composed(text))
    return composed_.emplace(text, std::move(*composed)).second;
  return keep(composer_->LayOut(text));
}

void TEdit::paintEvent(QPaintEvent* event) {
  if (const std::optional<Plain> plain = PlainCase()) {
    QPainter painter(this);
    PaintPlain(painter, *plain);
    return;
  }
  CatchUp();
  QLineEdit::paintEvent(event);
}

std::optional<TEdit::Plain> TEdit::PlainCase() {
  const Look& look = CurrentLook();
  const LaidOutText* text = shown_.isEmpty() ? nullptr : &LaidOut(shown_);
  if (hasSelectedText() || layoutDirection() != Qt::LeftToRight || (alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft ||
      (alignment() & Qt::AlignVertical_Mask) != Qt::AlignVCenter ||
      (text && text->Width > look.Contents.width() - 2 * HorizontalMargin))
    return std::nullopt;
  return Plain{&look, text};
}

void TEdit::PaintPlain(QPainter& painter, const Plain& plain) {
  const Look& look = *plain.Appearance;
  const QRect& contents = look.Contents;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &look.Panel, &painter, this);
  if (!plain.Text) return;
  // A text that fits its line inside the frame needs no clip (the width is known to fit).
  const bool clipped = plain.Text->Height > contents.height();
  if (clipped) painter.setClipRect(contents);
  // The painter's pen and font are the ones drawn with: a painter Qt begins for the field has
  // the font, one handed on from another field most often both.
  const QPen& pen = painter.pen();
  if (pen.color() != look.TextColor || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern)
    painter.setPen(look.TextColor);
  if (painter.font() != font()) painter.setFont(font());
  const QPointF origin = TextOrigin(look, *plain.Text);
  for (const QGlyphRun& run : plain.Text->Glyphs) painter.drawGlyphRun(origin, run);
  if (clipped) painter.setClipping(false);
}

QPointF TEdit::TextOrigin(const Look& look, const LaidOutText& text) const {
  const QRect& contents = look.Contents;
  const int top = contents.y() + (contents.height() - text.Height + 1) / 2;
  return QPointF(contents.x() + HorizontalMargin, top - (text.Ascent - look.Ascent));
}

GlyphPatches* TEdit::PatchesFor(const QImage& image, const Look& look, bool clipped) {
  std::optional<GlyphPatches>& patches = patches_[clipped];
  const qreal ratio = image.devicePixelRatio();
  if (noPatches_) return nullptr;
  if (patchesChecked_[clipped] && patches && patches->Blank().format() == image.format() &&
      patches->Blank().devicePixelRatio() == ratio)
    return &*patches;
  patchesChecked_[clipped] = true;
  // The field without text, painted over two colours: the same both times where the panel
  // covers the field whole, as the field's opaque paint promises.
  QImage blank(size() * ratio, image.format());
  QImage overOther(blank.size(), image.format());
  for (QImage* painted : {&blank, &overOther}) {
    painted->setDevicePixelRatio(ratio);
    painted->fill(painted == &blank ? Qt::black : Qt::white);
    QPainter painter(painted);
    PaintPlain(painter, Plain{&look, nullptr});
  }
  if (blank != overOther) {
    noPatches_ = true;
    return nullptr;
  }
  // A new look, format or ratio that paints the same blank keeps the patches made for it.
  if (!patches || patches->Blank() != blank || patches->Blank().format() != blank.format() ||
      patches->Blank().devicePixelRatio() != ratio || patches->TextColor() != look.TextColor) {
    const int whole = static_cast<int>(ratio);
    const QRect textArea(look.Contents.topLeft() * whole, look.Contents.size() * whole);
    // As PaintPlain draws the text.
    const QRect clip = look.Contents;
    patches.emplace(std::move(blank), textArea, clipped, look.TextColor,
                     [this, clipped, clip](QPainter& painter, QPointF origin, const QGlyphRun& run, const QColor& pen) {
                       if (clipped) painter.setClipRect(clip);
                       painter.setPen(pen);
                       painter.setFont(font());
                       painter.drawGlyphRun(origin, run);
                     });
  }
  return &*patches;
}

bool TEdit::PaintInto(QImage& image, QPoint at) {
  const std::optional<Plain> plain = PlainCase();
  if (!plain || !plain->Text || plain->Text->Glyphs.size() != 1 || !PaintAside::Handles(image)) return false;
  const bool clipped = plain->Text->Height > plain->Appearance->Contents.height();
  GlyphPatches* patches = PatchesFor(image, *plain->Appearance, clipped);
  return patches && patches->Paint(plain->Text->Glyphs.front(), TextOrigin(*plain->Appearance, *plain->Text), image, at);
}

bool TEdit::PaintsFromPatches() const {
  bool some = false;
  for (const auto& patches : patches_) {
    if (patches && patches->Broken()) return false;
    some = some || patches;
  }
  return some && !noPatches_;
}

bool TEdit::PaintsAsItselfOn(const QPaintDevice& device) {
  const std::optional<Plain> plain = PlainCase();
  if (!plain) return false;
  // Qt draws text for a widget with the desktop's antialiasing, which may be subpixel (coloured
  // fringes), but for a painter opened on an image in grey. Whether the two agree here is seen
  // once, on a text, by painting the field both ways.
  if (!plain->Text) return true;
  if (!textAsItself_) {
    const qreal ratio = device.devicePixelRatio();
    const QImage::Format format =
        device.devType() == QInternal::Image ? static_cast<const QImage&>(device).format() : QImage::Format_RGB32;
    QImage onImage(size() * ratio, format);
    onImage.setDevicePixelRatio(ratio);
    onImage.fill(Qt::white);
    QImage asItself = onImage.copy();
    {
      QPainter painter(&onImage);
      PaintPlain(painter, *plain);
    }
    render(&asItself);
    textAsItself_ = onImage == asItself;
  }
  return *textAsItself_;
}

void TEdit::PaintOn(QPainter& painter) {
  if (const std::optional<Plain> plain = PlainCase()) PaintPlain(painter, *plain);
}

void TEdit::changeEvent(QEvent* event) {
  // Laid out in the old font or direction: no longer what the field shows.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
    laidOut_.clear();
    composer_.reset();
    composed_.reset();
    for (auto& patches : patches_) patches.reset();
  }
  QLineEdit::changeEvent(event);
}

}  // namespace tintscope
