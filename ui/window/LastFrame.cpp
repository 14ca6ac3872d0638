#include "LastFrame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tintscope {

namespace {

constexpr int AnswerTimeoutMs = 250;
// Rounds of waiting, for paints Qt makes meanwhile (each sends a new frame).
constexpr int MaxRounds = 3;

// Asks for the window's next update and waits for it. Qt's Wayland plugin holds that back
// until the compositor has answered the window's last frame, if one is out, so its arrival
// says none is. It is taken here (a widget's window would repaint everything for it).
class FrameAnswer final : public QObject {
 public:
  explicit FrameAnswer(QWidget& widget) : widget_(widget) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~FrameAnswer() override { QCoreApplication::instance()->removeEventFilter(this); }

  // Whether the answer came in time.
  bool Await() {
    widget_.windowHandle()->requestUpdate();
    QTimer::singleShot(AnswerTimeoutMs, &loop_, &QEventLoop::quit);
    loop_.exec(QEventLoop::ExcludeUserInputEvents);
    return answered_;
  }
  // Whether Qt painted in the window after the answer, sending another frame.
  bool PaintedSince() const { return paintedSince_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == widget_.windowHandle() && event->type() == QEvent::UpdateRequest && !answered_) {
      answered_ = true;
      loop_.quit();
      return true;
    }
    if (answered_ && event->type() == QEvent::Paint && object->isWidgetType() &&
        static_cast<QWidget*>(object)->window() == &widget_)
      paintedSince_ = true;
    return false;
  }

 private:
  QWidget& widget_;
  QEventLoop loop_;
  bool answered_ = false;
  bool paintedSince_ = false;
};

}  // namespace

void LetLastFrameLand(QWidget& window) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !window.isVisible() ||
      !window.windowHandle() || !window.windowHandle()->handle())
    return;
  for (int round = 0; round < MaxRounds; ++round) {
    // What Qt has yet to paint goes out first, so that the frame waited for is the last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    FrameAnswer answer(window);
    if (!answer.Await()) return;
    if (!answer.PaintedSince()) break;
  }
  // The thread that handled the answer may not have let go of the window yet: it posts the
  // update on, then wakes whoever waits on the window's frame lock, then lets go of the lock.
  // Asking for an update takes that lock, so it returns only once the thread has let go. (The
  // update it asks for comes after the window has hidden, and paints nothing then.)
  window.windowHandle()->requestUpdate();
}

}  // namespace tintscope
