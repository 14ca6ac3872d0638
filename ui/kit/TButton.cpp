#include "TButton.h"

#include <QAbstractAnimation>
#include <QEvent>

namespace tintscope {

namespace {

// The style animates a widget through animations it makes the widget's children, which ask for
// a repaint with a StyleAnimationUpdate event and stop when it is refused. The pulse is known by
// its class only; at most one animation runs on a widget at a time.
class StillDefaultFace : public QObject {
 public:
  explicit StillDefaultFace(QPushButton& button) : QObject(&button) { button.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::StyleAnimationUpdate) return false;
    for (const QAbstractAnimation* animation : watched->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly))
      if (animation->inherits("QWindowsVistaPulse")) {
        // Refused at its first frame, the pulse stops: the face stays as first drawn, the
        // default button's, until something else repaints it.
        event->ignore();
        return true;
      }
    return false;
  }
};

}  // namespace

void KeepDefaultFaceStill(QPushButton& button) { new StillDefaultFace(button); }

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(parent) {
  setAutoDefault(false);
  KeepDefaultFaceStill(*this);
  SetCaption(caption);
}

void TButton::SetCaption(const QString& caption) {
  if (caption == text()) return;
  setText(caption);
  setShortcut(QKeySequence());
}

}  // namespace tintscope
