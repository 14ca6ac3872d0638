#include "TEdit.h"

namespace tintscope {

TEdit::TEdit(QWidget* parent, const QString& accessibleName) : QLineEdit(parent) {
  setReadOnly(true);
  setAccessibleName(accessibleName);
  setTextMargins(0, 0, 0, 0);
  // Opaque, over the window's own colour: a new value then repaints the field alone, not the
  // group box beneath it as well.
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
}

void TEdit::SetText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

}  // namespace tintscope
