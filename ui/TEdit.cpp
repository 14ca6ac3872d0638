#include "TEdit.h"

namespace tintscope {

TEdit::TEdit(QWidget* parent, const QString& accessibleName) : QLineEdit(parent) {
  setReadOnly(true);
  setAccessibleName(accessibleName);
  setTextMargins(0, 0, 0, 0);
}

void TEdit::SetText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

}  // namespace tintscope
