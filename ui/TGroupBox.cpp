#include "TGroupBox.h"

namespace tintscope {

TGroupBox::TGroupBox(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TGroupBox::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }

}  // namespace tintscope
