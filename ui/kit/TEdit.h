#pragma once
// A read-only single-line field: it takes focus and selection and lets its text be copied;
// typing changes nothing.

#include <QCache>
#include <QGlyphRun>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QStyleOptionFrame>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PairwiseLayout.h"
#include "RepaintBatch.h"
#include "ServerCanvas.h"

namespace tintscope {

class TEdit : public QLineEdit, public PaintsDirectly {
 public:
  // Keeps up to laidOutKept texts laid out (MaxLaidOut, below, for values that come back
  // as the pointer roams; a few for texts that rarely repeat).
  TEdit(QWidget* parent, const QString& accessibleName, qsizetype laidOutKept = MaxLaidOut);

  // Shows text from its start, as a field too narrow for it would. The field paints the newest
  // text at once; the line edit's own copy, which Qt lays out anew at every change, is brought
  // up to date only when something can read it: any event the field gets but a repaint (focus,
  // the mouse, keys, its menu), a screen reader listening, or the text holding still (Shows).
  // So a value that changes at every tick, under a moving pointer, is laid out once, for its
  // painting, instead of twice.
  void SetText(const QString& text);
  // Whether the field shows text. A field asked this about its text a few times in a row (the
  // value has held still for a few ticks) brings its line edit up to date; a value that comes
  // back for a tick or two while the pointer moves is no reason to lay it out again.
  bool Shows(QLatin1StringView text);
  // The text the field shows.
  const QString& Text() const { return shown_; }
  // Whether the field, as it is now, paints onto a painter on device as in its paintEvent: only
  // in the common case, the value shown from its start with nothing selected (Qt's line edit
  // paints the others), and only where Qt draws the text for an image as it draws it for the
  // field.
  bool PaintsAsItselfOn(const QPaintDevice& device) override;
  void PaintOn(QPainter& painter) override;

  // From now on, where the window system keeps pictures (ServerCanvas), the field is a native
  // window of its own that it draws itself: in the common case from its panel and the glyphs of
  // its text, each kept there once as Qt paints it (over the panel's colour, at its place to a
  // 64th of a pixel), so that a new text sends which glyph goes where rather than its pixels;
  // otherwise (a caret, a selection, glyphs that touch) as Qt paints it, sent whole.
  void DrawFromKeptPictures();
  QPaintEngine* paintEngine() const override;

  // Texts laid out that a field keeps, the least recently shown going first. A pointer roaming
  // a screen 3840 pixels wide shows up to 3840 X values (fewer Y values, at most 256 of each
  // colour component), and coming back over the same ground finds each of them laid out
  // already: laying a text out costs about four times painting it. The colour texts of such a
  // roam are more than any store would keep; this one holds the latest. A number or colour text
  // kept takes about 0.27 KiB (its glyphs and their places, the key, the store's own): a full
  // field 1.1 MiB, a whole 3840x2160 screen roamed about 2.8 MiB for the window's six fields.
  static constexpr qsizetype MaxLaidOut = 4096;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A text laid out as the line edit lays out its own, with what it measures of it to place it.
  // Most texts (numbers, colour texts and names) are one run of glyphs on one baseline in the
  // field's font: those keep only their glyphs and the glyphs' places along the line (half the
  // room a text kept with Qt's glyph run takes), and are drawn through one run the field keeps.
  static constexpr int MaxCompact = 10;  // a colour text is nine glyphs, the longest name too
  struct LaidOutText {
    int Width = 0;   // the width the line edit gives it: its natural width rounded, plus 1
    int Height = 0;  // the height of its line
    int Ascent = 0;  // its line's ascent, rounded
    int Count = 0;   // glyphs kept in Glyphs and Xs; none where the text keeps Qt's Runs
    qreal Baseline = 0;
    std::array<quint32, MaxCompact> Glyphs;
    std::array<float, MaxCompact> Xs;  // exact: Qt places glyphs on 1/64 of a pixel
    QList<QGlyphRun> Runs;  // placed from the line's top-left corner
  };
  // Whether a text whose glyphs and fonts reach from top to bottom about the baseline is known
  // to be of the font's height, as QFontMetrics::boundingRect would measure it; and the same
  // of the text of runs (placed from the top of a line with the given ascent).
  bool OfTheFontsHeight(qreal top, qreal bottom) const;
  bool WithinTheFontsHeight(const QList<QGlyphRun>& runs, qreal lineAscent) const;
  // Lays text out as Qt's line edit does: from its characters' glyphs where PairwiseLayout
  // can (false where not), or through Qt's QTextLayout.
  bool LayOutPairwise(const QString& text, LaidOutText& laidOut);
  void LayOutWithQt(const QString& text, LaidOutText& laidOut);
  // Keeps runs in text compactly where they allow it.
  bool KeepCompact(const QList<QGlyphRun>& runs, LaidOutText& text);
  // The text laid out, from the store or made and kept there; it holds until the next text is
  // laid out.
  const LaidOutText& LaidOut(const QString& text);
  // What the field's frame and text are drawn with, other than the text itself.
  struct Look {
    QStyleOptionFrame Panel;
    QRect Contents;  // the text's line inside the frame
    QColor TextColor;
    int Ascent = 0;  // the font's, rounded
  };
  // The look, measured at the first paint after any event but a paint: the look changes only
  // through events (focus, hover, the window's activation, a new palette, font or style, a
  // resize), and measuring it at every repaint was a tenth of a field's paint.
  const Look& CurrentLook();
  // The common case: the value shown from its start (or none), with nothing selected, left to
  // right.
  struct Plain {
    const Look* Appearance;
    const LaidOutText* Text;  // none for an empty field
  };
  std::optional<Plain> PlainCase();
  void PaintPlain(QPainter& painter, const Plain& plain);
  // Gives the line edit the text shown, when it lags behind.
  void CatchUp();
  // Where the text is painted as in its paintEvent: Qt draws text for a widget with the
  // desktop's antialiasing but for an image in grey; whether the two agree is seen once.
  bool TextAsItselfOn(const Plain& plain, const QPaintDevice& device);
  // Paints the field onto image through its paint event, as QWidget::render does.
  void RenderAside(QImage& image);

  // The field drawn onto its own native window (DrawFromKeptPictures).
  bool DrawsItself() const { return testAttribute(Qt::WA_PaintOnScreen); }
  // Draws what changed since the last time onto the window, or all of the window.
  void Draw(bool wholeWindow = false);
  // Draws the plain case from kept pictures, changed the part of the frame it drew; false where
  // it cannot be drawn so exactly.
  bool DrawKept(ServerCanvas& canvas, QRect& changed);
  // A glyph as Qt paints it at a place whose fraction of a pixel is (x64, y64) 64ths, kept: its
  // inked box from the place's whole pixel, and nothing where it inks none.
  struct KeptGlyph {
    KeptPicture Picture = 0;
    QRect Box;
  };
  const KeptGlyph& Glyph(const QGlyphRun& run, quint32 glyph, int x64, int y64, QRgb ground);
  std::unique_ptr<ServerCanvas> canvas_;
  WId canvasWindow_ = 0;
  QSize canvasSize_;
  // The panel alone, kept, for the look it was painted for, and the part of the text's line
  // that is of one colour, Ground.
  struct KeptPanel {
    QStyle::State State;
    QRect Rect;
    qint64 Palette = 0;
    KeptPicture Picture = 0;
    QRgb Ground = 0;
    QRect Flat;
  };
  std::optional<KeptPanel> panel_;
  QHash<quint64, KeptGlyph>* glyphs_ = nullptr;  // those of the panel's look, once asked for
  // A frame's glyphs: where each shows, and which kept picture from which of its pixels; those
  // the canvas's frame holds (inFrame_, over the panel frameHeld_, if any) and the next's.
  using Placed = std::pair<QRect, std::pair<KeptPicture, QPoint>>;
  std::vector<Placed> placed_, inFrame_;
  std::optional<KeptPicture> frameHeld_;
  std::vector<QRect> uncovered_;  // (kept for their room)
  std::vector<bool> fresh_;

  QCache<QString, LaidOutText> laidOut_;
  std::shared_ptr<PairwiseLayout> pairwise_;  // for the field's font, once a text is laid out
  PairwiseLayout::Line pairwiseLine_;         // (kept, for its room)
  // The run compact texts are drawn through: the field's raw font and flags, with the glyphs
  // and places of the text drawn.
  QGlyphRun run_;
  std::array<QPointF, MaxCompact> places_;
  QString shown_;
  std::optional<Look> look_;
  std::optional<bool> textAsItself_;  // what PaintsAsItselfOn found of the text, once seen
  bool scrolled_ = false;  // the line edit may show its text scrolled from the start
  bool behind_ = false;  // the line edit's text is not yet shown_
  int held_ = 0;         // times in a row Shows has found shown_ while behind_
};

}  // namespace tintscope
