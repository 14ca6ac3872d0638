#include "TEdit.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "FrameStyle.h"
#include "PairwiseLayout.h"
#include "RepaintBatch.h"

namespace tintscope {

namespace {

// The line edit's own margin either side of its text line.
constexpr int HorizontalMargin = 2;
// Ticks a value must hold before the line edit is given it: over a gradient a moving pointer
// often finds the same colour for a tick or two.
constexpr int HeldToCatchUp = 3;

}  // namespace

TEdit::TEdit(QWidget* parent, const QString& accessibleName, qsizetype laidOutKept)
    : QLineEdit(parent), laidOut_(laidOutKept) {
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
  } else if (DrawsItself()) {
    if (isVisible()) Draw();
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
  // The glyphs Qt draws with come from the font and the screen.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::ScreenChangeInternal)
    textAsItself_.reset();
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

bool TEdit::OfTheFontsHeight(qreal top, qreal bottom) const {
  // The line edit takes a text's height from QFontMetrics::boundingRect, which lays the text
  // out once more (a tenth of a field's repaint), and at least the font's height. That box
  // spans at most the ascent and descent of each font the text is drawn in and the glyphs'
  // own boxes (their tops taken up to a whole pixel, as Qt takes them): when those round to the
  // font's height (a little short of it, against rounding), so does the text's.
  constexpr qreal Margin = 0.05;
  return bottom - top + Margin < fontMetrics().height() + 0.5;
}

bool TEdit::WithinTheFontsHeight(const QList<QGlyphRun>& runs, qreal lineAscent) const {
  qreal top = 0, bottom = 0;
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    if (places.size() != glyphs.size()) return false;
    top = qMin(top, -font.ascent());
    bottom = qMax(bottom, font.descent());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      const QRectF box = font.boundingRect(glyphs[i]).translated(0, places[i].y() - lineAscent);
      top = qMin(top, box.top());
      bottom = qMax(bottom, std::ceil(box.top()) + box.height());
    }
  }
  return OfTheFontsHeight(top, bottom);
}

bool TEdit::LayOutPairwise(const QString& text, LaidOutText& laidOut) {
  if (layoutDirection() != Qt::LeftToRight) return false;
  if (!pairwise_) pairwise_ = PairwiseLayout::For(font());
  PairwiseLayout::Line& line = pairwiseLine_;
  if (!pairwise_->LayOut(text, line)) return false;
  const QRawFont& font = pairwise_->Font();
  if (!OfTheFontsHeight(qMin(line.InkTop, -font.ascent()), qMax(line.InkBottom, font.descent()))) return false;
  laidOut.Width = qRound(line.NaturalWidth) + 1;
  laidOut.Height = fontMetrics().height();
  laidOut.Ascent = qRound(line.Ascent);
  const auto count = static_cast<int>(line.Glyphs.size());
  bool compact = count <= MaxCompact;
  if (compact && !run_.rawFont().isValid()) {
    run_.setRawFont(font);
    run_.setFlags(pairwise_->Flags());
  } else if (compact) {
    compact = run_.rawFont() == font && run_.flags() == pairwise_->Flags();
  }
  for (int i = 0; compact && i < count; ++i) compact = static_cast<float>(line.Places[i].x()) == line.Places[i].x();
  if (compact) {
    laidOut.Count = count;
    laidOut.Baseline = line.Ascent;
    for (int i = 0; i < count; ++i) {
      laidOut.Glyphs[i] = line.Glyphs[i];
      laidOut.Xs[i] = static_cast<float>(line.Places[i].x());
    }
  } else {
    QGlyphRun run;
    run.setRawFont(font);
    run.setFlags(pairwise_->Flags());
    run.setGlyphIndexes(QList<quint32>(line.Glyphs.begin(), line.Glyphs.end()));
    run.setPositions(QList<QPointF>(line.Places.begin(), line.Places.end()));
    laidOut.Runs = {run};
  }
  return true;
}

const TEdit::LaidOutText& TEdit::LaidOut(const QString& text) {
  if (const LaidOutText* kept = laidOut_.object(text)) return *kept;
  auto* laidOut = new LaidOutText;
  if (!LayOutPairwise(text, *laidOut)) {
    *laidOut = LaidOutText();
    LayOutWithQt(text, *laidOut);
  }
  laidOut_.insert(text, laidOut);  // (the store owns it now, and drops its oldest if full)
  return *laidOut;
}

void TEdit::LayOutWithQt(const QString& text, LaidOutText& laidOut) {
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

  laidOut.Width = qRound(line.naturalTextWidth()) + 1;
  laidOut.Ascent = qRound(line.ascent());
  const QList<QGlyphRun> runs = line.glyphRuns();
  laidOut.Height = WithinTheFontsHeight(runs, line.ascent()) ? metrics.height()
                                                             : qMax(metrics.boundingRect(text).height(), metrics.height());
  if (!KeepCompact(runs, laidOut)) laidOut.Runs = runs;
}

bool TEdit::KeepCompact(const QList<QGlyphRun>& runs, LaidOutText& text) {
  if (runs.size() != 1) return false;
  const QGlyphRun& run = runs.front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> places = run.positions();
  if (glyphs.isEmpty() || glyphs.size() > MaxCompact || places.size() != glyphs.size()) return false;
  if (!run_.rawFont().isValid()) {
    run_.setRawFont(run.rawFont());
    run_.setFlags(run.flags());
  } else if (run_.rawFont() != run.rawFont() || run_.flags() != run.flags()) {
    return false;  // (a glyph from a fallback font)
  }
  for (const QPointF& place : places)
    if (place.y() != places.front().y() || static_cast<float>(place.x()) != place.x()) return false;
  text.Count = static_cast<int>(glyphs.size());
  text.Baseline = places.front().y();
  for (int i = 0; i < text.Count; ++i) {
    text.Glyphs[i] = glyphs[i];
    text.Xs[i] = static_cast<float>(places[i].x());
  }
  return true;
}

void TEdit::paintEvent(QPaintEvent* event) {
  // Painted into a grab, or an image to send, a painter opens on this widget's redirection.
  if (DrawsItself() && !redirected(nullptr)) {
    Draw(true);
    return;
  }
  if (const std::optional<Plain> plain = PlainCase()) {
    QPainter painter(this);
    PaintPlain(painter, *plain);
    return;
  }
  CatchUp();
  QLineEdit::paintEvent(event);
  // The line edit keeps how far it scrolled a text wider than its line from one paint to the
  // next, and scrolls only for a caret away from the start (or a text laid out from the right);
  // a text that fits brings it back to the start.
  const Look& look = CurrentLook();
  const bool wide = !shown_.isEmpty() && LaidOut(shown_).Width > look.Contents.width() - 2 * HorizontalMargin;
  scrolled_ = wide && (scrolled_ || cursorPosition() != 0 || layoutDirection() != Qt::LeftToRight);
}

std::optional<TEdit::Plain> TEdit::PlainCase() {
  const Look& look = CurrentLook();
  const LaidOutText* text = shown_.isEmpty() ? nullptr : &LaidOut(shown_);
  // A text wider than its line shows from its start, cut off at the frame, unless the line
  // edit may have scrolled it: it did at an earlier paint, or will for a caret moved on.
  if (hasSelectedText() || layoutDirection() != Qt::LeftToRight ||
      (alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft ||
      (alignment() & Qt::AlignVertical_Mask) != Qt::AlignVCenter ||
      (text && (scrolled_ || cursorPosition() != 0) && text->Width > look.Contents.width() - 2 * HorizontalMargin))
    return std::nullopt;
  return Plain{&look, text};
}

void TEdit::PaintPlain(QPainter& painter, const Plain& plain) {
  const Look& look = *plain.Appearance;
  const QRect& contents = look.Contents;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &look.Panel, &painter, this);
  if (!plain.Text) return;
  // A text that fits its line inside the frame needs no clip.
  const bool clipped = plain.Text->Height > contents.height() || plain.Text->Width > contents.width() - 2 * HorizontalMargin;
  if (clipped) painter.setClipRect(contents);
  // The painter's pen and font are the ones drawn with: a painter Qt begins for the field has
  // the font, one handed on from another field most often both.
  const QPen& pen = painter.pen();
  if (pen.color() != look.TextColor || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern)
    painter.setPen(look.TextColor);
  if (painter.font() != font()) painter.setFont(font());
  const int top = contents.y() + (contents.height() - plain.Text->Height + 1) / 2;
  const QPointF origin(contents.x() + HorizontalMargin, top - (plain.Text->Ascent - look.Ascent));
  const LaidOutText& text = *plain.Text;
  if (text.Count > 0) {
    for (int i = 0; i < text.Count; ++i) places_[i] = QPointF(text.Xs[i], text.Baseline);
    run_.setRawData(text.Glyphs.data(), places_.data(), text.Count);
    painter.drawGlyphRun(origin, run_);
  }
  for (const QGlyphRun& run : text.Runs) painter.drawGlyphRun(origin, run);
  if (clipped) painter.setClipping(false);
}

bool TEdit::PaintsAsItselfOn(const QPaintDevice& device) {
  // (A native window takes Qt's flush to its own window, not the one it lies in.)
  if (testAttribute(Qt::WA_NativeWindow)) return false;
  const std::optional<Plain> plain = PlainCase();
  return plain && TextAsItselfOn(*plain, device);
}

bool TEdit::TextAsItselfOn(const Plain& plain, const QPaintDevice& device) {
  // Qt draws text for a widget with the desktop's antialiasing, which may be subpixel (coloured
  // fringes), but for a painter opened on an image in grey. Whether the two agree here is seen
  // once, on a text, by painting the field both ways.
  if (!plain.Text) return true;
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
      PaintPlain(painter, plain);
    }
    RenderAside(asItself);
    textAsItself_ = onImage == asItself;
  }
  return *textAsItself_;
}

void TEdit::PaintOn(QPainter& painter) {
  if (const std::optional<Plain> plain = PlainCase()) PaintPlain(painter, *plain);
}

void TEdit::DrawFromKeptPictures() {
  if (!ServerCanvasesOffered()) return;
  // Alone: by default Qt makes a native widget's siblings native too. Its parent is left as it
  // is, and Qt does not move the field's window when that parent moves: whoever lays the field
  // out moves it (the inspector does, with its group boxes).
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  setAttribute(Qt::WA_DontCreateNativeAncestors);
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_PaintOnScreen);
}

void TEdit::RenderAside(QImage& image) {
  // As a grab renders it. From the field's own paint event (drawing itself) that is no repaint
  // within a repaint, which Qt would warn of: it paints onto the image alone.
  const bool inPaint = testAttribute(Qt::WA_WState_InPaintEvent);
  setAttribute(Qt::WA_WState_InPaintEvent, false);
  render(&image);
  setAttribute(Qt::WA_WState_InPaintEvent, inPaint);
}

QPaintEngine* TEdit::paintEngine() const { return DrawsItself() ? nullptr : QLineEdit::paintEngine(); }

void TEdit::Draw(bool wholeWindow) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  const WId window = winId();
  if (!canvas_ || canvasWindow_ != window || canvasSize_ != pixels) {
    canvas_ = CreateServerCanvas(window, pixels.width(), pixels.height());
    canvasWindow_ = window;
    canvasSize_ = pixels;
    frameHeld_.reset();
    if (!canvas_) {
      // A window of another depth than the kept pictures': Qt paints it after all.
      setAttribute(Qt::WA_PaintOnScreen, false);
      update();
      return;
    }
  }
  QRect changed;
  if (ratio != 1 || !DrawKept(*canvas_, changed)) {
    QImage painted(pixels, QImage::Format_RGB32);
    painted.setDevicePixelRatio(ratio);
    RenderAside(painted);
    canvas_->Put(reinterpret_cast<const std::uint32_t*>(painted.constBits()),
                 static_cast<int>(painted.bytesPerLine() / 4), 0, 0, pixels.width(), pixels.height());
    frameHeld_.reset();
    changed = QRect(QPoint(), pixels);
  }
  if (wholeWindow) changed = QRect(QPoint(), pixels);
  canvas_->Show(changed.x(), changed.y(), changed.width(), changed.height());
}

bool TEdit::DrawKept(ServerCanvas& canvas, QRect& changed) {
  const std::optional<Plain> plain = PlainCase();
  static const QImage anImage(1, 1, QImage::Format_RGB32);
  if (!plain || !TextAsItselfOn(*plain, anImage)) return false;
  const Look& look = *plain->Appearance;
  const qint64 paletteKey = palette().cacheKey();
  if (!panel_ || panel_->State != look.Panel.state || panel_->Rect != look.Panel.rect ||
      panel_->Palette != paletteKey) {
    if (panel_) ForgetPicture(panel_->Picture);
    // As a grab paints it: the window's colour, then the panel over all of it.
    QImage painted(size(), QImage::Format_RGB32);
    painted.fill(palette().window().color());
    {
      QPainter painter(&painted);
      style()->drawPrimitive(QStyle::PE_PanelLineEdit, &look.Panel, &painter, this);
    }
    // The part of the text's line in one colour, the colour in its middle: the line less any
    // edge that is not.
    const QRgb ground = painted.pixel(look.Contents.center());
    QRect flat = look.Contents;
    const auto plain = [&](const QRect& edge) {
      for (int y = edge.top(); y <= edge.bottom(); ++y)
        for (int x = edge.left(); x <= edge.right(); ++x)
          if (painted.pixel(x, y) != ground) return false;
      return true;
    };
    while (!flat.isEmpty() && !plain(QRect(flat.left(), flat.top(), flat.width(), 1))) flat.setTop(flat.top() + 1);
    while (!flat.isEmpty() && !plain(QRect(flat.left(), flat.bottom(), flat.width(), 1)))
      flat.setBottom(flat.bottom() - 1);
    while (!flat.isEmpty() && !plain(QRect(flat.left(), flat.top(), 1, flat.height()))) flat.setLeft(flat.left() + 1);
    while (!flat.isEmpty() && !plain(QRect(flat.right(), flat.top(), 1, flat.height())))
      flat.setRight(flat.right() - 1);
    panel_ = KeptPanel{look.Panel.state,
                       look.Panel.rect,
                       paletteKey,
                       KeepPicture(reinterpret_cast<const std::uint32_t*>(painted.constBits()),
                                   static_cast<int>(painted.bytesPerLine() / 4), painted.width(), painted.height()),
                       ground,
                       flat};
    glyphs_ = nullptr;
  }
  if (!panel_->Picture) return false;
  placed_.clear();
  if (const LaidOutText* text = plain->Text) {
    // The glyphs as PaintPlain places them, each over the panel's one colour and clear of the
    // others: then each is painted as it was painted alone.
    if (text->Runs.size() > 1) return false;
    const QGlyphRun& run = text->Count > 0 ? run_ : text->Runs.front();
    if (!pairwise_ || run.rawFont() != pairwise_->Font()) return false;  // (a fallback font)
    const QRect& contents = look.Contents;
    const bool clipped = text->Height > contents.height() || text->Width > contents.width() - 2 * HorizontalMargin;
    const int top = contents.y() + (contents.height() - text->Height + 1) / 2;
    const QPointF origin(contents.x() + HorizontalMargin, top - (text->Ascent - look.Ascent));
    const QList<quint32> runGlyphs = text->Count > 0 ? QList<quint32>() : run.glyphIndexes();
    const QList<QPointF> runPlaces = text->Count > 0 ? QList<QPointF>() : run.positions();
    const qsizetype count = text->Count > 0 ? text->Count : runGlyphs.size();
    int reached = INT_MIN;  // the rightmost column inked so far
    for (qsizetype i = 0; i < count; ++i) {
      const quint32 glyph = text->Count > 0 ? text->Glyphs[static_cast<std::size_t>(i)] : runGlyphs[i];
      const QPointF at =
          origin + (text->Count > 0 ? QPointF(text->Xs[static_cast<std::size_t>(i)], text->Baseline) : runPlaces[i]);
      const qint64 x64 = qRound64(at.x() * 64), y64 = qRound64(at.y() * 64);
      const QPoint whole(static_cast<int>(x64 >> 6), static_cast<int>(y64 >> 6));
      const KeptGlyph& kept = Glyph(run, glyph, static_cast<int>(x64 & 63), static_cast<int>(y64 & 63), panel_->Ground);
      if (kept.Box.isNull()) continue;  // (a space)
      if (!kept.Picture) return false;
      const QRect box = kept.Box.translated(whole);
      if (!panel_->Flat.contains(clipped ? box & contents : box)) return false;  // over more than one colour
      if (box.left() <= reached)
        for (const auto& [other, from] : placed_)
          if (other.intersects(box)) return false;
      reached = std::max(reached, box.right());
      const QRect shown = clipped ? box & contents : box;
      if (!shown.isEmpty()) placed_.push_back({shown, {kept.Picture, shown.topLeft() - box.topLeft()}});
    }
  }
  const auto draw = [&](const Placed& glyph) {
    const auto& [shown, from] = glyph;
    canvas.Draw(from.first, from.second.x(), from.second.y(), shown.x(), shown.y(), shown.width(), shown.height());
    changed |= shown;
  };
  changed = QRect();
  if (!frameHeld_ || *frameHeld_ != panel_->Picture) {
    canvas.Draw(panel_->Picture, 0, 0, 0, 0, width(), height());
    for (const Placed& glyph : placed_) draw(glyph);
    changed = rect();
  } else {
    // The frame holds the last text's glyphs (inFrame_): those gone or moved are covered with the
    // panel, and those new, or under such a cover, drawn. Both lists run left to right.
    uncovered_.clear();
    fresh_.assign(placed_.size(), false);
    for (std::size_t i = 0, j = 0; i < inFrame_.size() || j < placed_.size();) {
      if (i < inFrame_.size() && j < placed_.size() && inFrame_[i] == placed_[j]) {
        ++i, ++j;
        continue;
      }
      const QPoint was = i < inFrame_.size() ? inFrame_[i].first.topLeft() : QPoint(INT_MAX, 0);
      const QPoint is = j < placed_.size() ? placed_[j].first.topLeft() : QPoint(INT_MAX, 0);
      const bool gone = i < inFrame_.size() && (j == placed_.size() || was.x() <= is.x());
      const bool come = j < placed_.size() && (i == inFrame_.size() || is.x() <= was.x());
      if (gone) uncovered_.push_back(inFrame_[i++].first);
      if (come) fresh_[j++] = true;
    }
    for (const QRect& area : uncovered_) {
      canvas.Draw(panel_->Picture, area.x(), area.y(), area.x(), area.y(), area.width(), area.height());
      changed |= area;
    }
    for (std::size_t j = 0; j < placed_.size(); ++j) {
      bool redraw = fresh_[j];
      for (std::size_t k = 0; !redraw && k < uncovered_.size(); ++k)
        redraw = uncovered_[k].intersects(placed_[j].first);
      if (redraw) draw(placed_[j]);
    }
  }
  inFrame_.swap(placed_);
  frameHeld_ = panel_->Picture;
  return true;
}

const TEdit::KeptGlyph& TEdit::Glyph(const QGlyphRun& run, quint32 glyph, int x64, int y64, QRgb ground) {
  // Shared by the fields of one font, text colour and panel colour.
  static std::map<QString, QHash<quint64, KeptGlyph>> kept;  // (a map keeps its values in place)
  const QColor colour = CurrentLook().TextColor;
  if (!glyphs_) {
    glyphs_ = &kept[QStringLiteral("%1 %2 %3").arg(font().key()).arg(colour.rgba()).arg(ground)];
  }
  const quint64 key = (quint64{glyph} << 12) | (quint64(x64) << 6) | quint64(y64);
  if (const auto found = glyphs_->constFind(key); found != glyphs_->constEnd()) return *found;
  KeptGlyph& made = (*glyphs_)[key];
  // Painted alone, well inside an image of the panel's colour, at the same 64ths of a pixel.
  const QRawFont& font = run.rawFont();
  const QRectF bounds = font.boundingRect(glyph);
  constexpr int Room = 8;
  const QPoint place(qCeil(-bounds.left()) + Room, qCeil(-bounds.top()) + Room);
  QImage painted(qCeil(bounds.width()) + place.x() + Room + 1, qCeil(bounds.height()) + place.y() + Room + 1,
                 QImage::Format_RGB32);
  painted.fill(ground);
  QGlyphRun alone;
  alone.setRawFont(font);
  alone.setFlags(run.flags());
  alone.setGlyphIndexes({glyph});
  alone.setPositions({QPointF(0, 0)});
  {
    QPainter painter(&painted);
    painter.setPen(colour);
    painter.drawGlyphRun(QPointF(place) + QPointF(x64 / 64.0, y64 / 64.0), alone);
  }
  QRect inked;
  for (int y = 0; y < painted.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
    for (int x = 0; x < painted.width(); ++x)
      if (line[x] != ground) inked |= QRect(x, y, 1, 1);
  }
  if (inked.isNull()) return made;
  made.Box = inked.translated(-place);
  // Ink at the image's edge may go on beyond it: such a glyph is left to Qt.
  if (inked.left() > 0 && inked.top() > 0 && inked.right() < painted.width() - 1 &&
      inked.bottom() < painted.height() - 1)
    made.Picture =
        KeepPicture(reinterpret_cast<const std::uint32_t*>(painted.constScanLine(inked.top())) + inked.left(),
                    static_cast<int>(painted.bytesPerLine() / 4), inked.width(), inked.height());
  return made;
}

void TEdit::changeEvent(QEvent* event) {
  // Laid out in the old font or direction: no longer what the field shows.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
    glyphs_ = nullptr;
    laidOut_.clear();
    run_ = QGlyphRun();
    pairwise_.reset();
  }
  QLineEdit::changeEvent(event);
}

}  // namespace tintscope
