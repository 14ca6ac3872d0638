#include "TGroupBox.h"

#include "FrameStyle.h"

namespace tintscope {

TGroupBox::TGroupBox(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
  setStyle(FrameStyle::Instance());
}

void TGroupBox::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }

}  // namespace tintscope
