#include "TGroupBox.h"

#include "FrameStyle.h"

namespace tintscope {

TGroupBox::TGroupBox(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
  setStyle(FrameStyle::Instance());
}

// QGroupBox's own would pass the focus on to the first child: the box keeps it instead.
void TGroupBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);  // NOLINT(bugprone-parent-virtual-call): skipping QGroupBox's is the point
}

}  // namespace tintscope
