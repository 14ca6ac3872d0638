#include "TEdit.h"

#include "FieldFrameStyle.h"

namespace tintscope {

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
  // group box beneath it as well.
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  setStyle(FieldFrameStyle::Instance());
}

void TEdit::SetText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

}  // namespace tintscope
