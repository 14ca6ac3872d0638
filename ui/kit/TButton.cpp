#include "TButton.h"

namespace tintscope {

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(parent) {
  setAutoDefault(false);
  SetCaption(caption);
}

void TButton::SetCaption(const QString& caption) {
  if (caption == text()) return;
  setText(caption);
  setShortcut(QKeySequence());
}

}  // namespace tintscope
