#pragma once
// A read-only single-line field: it takes focus and selection and lets its text be copied;
// typing changes nothing.

#include <QHash>
#include <QLineEdit>
#include <QStyleOptionFrame>

#include <optional>
#include <utility>

#include "GlyphPatches.h"
#include "RepaintBatch.h"
#include "TextComposer.h"

namespace tintscope {

class TEdit : public QLineEdit, public PaintsDirectly {
 public:
  TEdit(QWidget* parent, const QString& accessibleName);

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
  // in the common case, the value shown whole with nothing selected (Qt's line edit paints the
  // others), and only where Qt draws the text for an image as it draws it for the field.
  bool PaintsAsItselfOn(const QPaintDevice& device) override;
  void PaintOn(QPainter& painter) override;
  // A value that PaintOn would draw as one run of glyphs over a plain text area is put together
  // from patches of Qt's own paint (GlyphPatches).
  bool PaintInto(QImage& image, QPoint at) override;
  // Whether the field has patches for its look and none of its paints checked against Qt's
  // differed from it: values are then put together, not left to Qt.
  bool PaintsFromPatches() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The text laid out, which holds until another text is laid out. A number or "$" colour text
  // is composed afresh as it comes (a sweep of the screen brings hundreds of them, and keeping
  // each one's layout grew the program by most of a megabyte); a text Qt lays out is kept.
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
  // The common case: the value shown whole (or none), with nothing selected, left to right.
  struct Plain {
    const Look* Appearance;
    const LaidOutText* Text;  // none for an empty field
  };
  std::optional<Plain> PlainCase();
  void PaintPlain(QPainter& painter, const Plain& plain);
  // Where the text's glyph runs are drawn from, in the field's points.
  QPointF TextOrigin(const Look& look, const LaidOutText& text) const;
  // The patches for image's format and ratio, the look as it is and a text clipped or not to
  // the line's contents, or none where the field's panel does not cover it whole.
  GlyphPatches* PatchesFor(const QImage& image, const Look& look, bool clipped);
  // Gives the line edit the text shown, when it lags behind.
  void CatchUp();

  // The texts Qt has laid out for this field, each once: the colour names come back again and
  // again as the pointer moves.
  QHash<QString, LaidOutText> laidOut_;
  // Lays out the texts, in the field's font (made at the first).
  std::optional<TextComposer> composer_;
  std::optional<std::pair<QString, LaidOutText>> composed_;  // the text composed last
  QString shown_;
  std::optional<Look> look_;
  std::optional<bool> textAsItself_;  // what PaintsAsItselfOn found of the text, once seen
  // For texts clipped to the line's contents and not: a field can show both (a colour name laid
  // out by Qt may be a line of another height than its numbers), and each keeps its patches.
  std::optional<GlyphPatches> patches_[2];
  bool patchesChecked_[2] = {};  // against the look as it is
  bool noPatches_ = false;       // the panel does not cover the field whole, in the look as it is
  bool behind_ = false;  // the line edit's text is not yet shown_
  int held_ = 0;         // times in a row Shows has found shown_ while behind_
};

}  // namespace tintscope
