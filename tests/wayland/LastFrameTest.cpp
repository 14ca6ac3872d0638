// Windows that go at the worst moments Qt 6.4's Wayland plugin knows, on a real headless GNOME
// session (started by gnome-headless-session): just after a paint, its frame still out, and just
// as the compositor answers a frame. Each is let land (LetLastFrameLand) and then destroyed at
// once. Left alone, a few windows in a hundred go with the plugin's frame thread still in them,
// and Qt says "QMutex: destroying locked mutex" (or crashes): here Qt must have nothing to say.
// This test is built beside the program's own Wayland plugins, and uses them as the program does.

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "EventPump.h"
#include "LastFrame.h"
#include "WindowDisplay.h"

namespace tintscope::test {
namespace {

// What Qt says meanwhile, from any thread (the frame thread's complaints come from it).
std::mutex saidMutex;
QStringList said;

void Hear(QtMsgType, const QMessageLogContext&, const QString& message) {
  const std::lock_guard lock(saidMutex);
  said << message;
}

std::string Said() {
  const std::lock_guard lock(saidMutex);
  return said.join(QLatin1Char('\n')).toStdString();
}

void Forget() {
  const std::lock_guard lock(saidMutex);
  said.clear();
}

// A window that paints another colour each time, so that each paint is sent in a frame.
class ColourWindow final : public QWidget {
 public:
  ColourWindow() { resize(200, 120); }
  int Paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor::fromHsv(paints_++ * 37 % 360, 200, 200));
  }

 private:
  int paints_ = 0;
};

// Waits for the compositor's answer to the window's last frame, the way Qt's plugin tells it:
// the next update it was asked for is held back until then. Takes that update, and returns as
// soon as it comes, while Qt's frame thread may still be finishing with the window.
class FrameAnswer final : public QObject {
 public:
  explicit FrameAnswer(QWindow& window) : window_(window) { window_.installEventFilter(this); }
  ~FrameAnswer() override { window_.removeEventFilter(this); }
  bool Await() {
    window_.requestUpdate();
    QTimer::singleShot(2000, &loop_, &QEventLoop::quit);
    loop_.exec();
    return answered_;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || answered_) return false;
    answered_ = true;
    loop_.quit();
    return true;
  }

 private:
  QWindow& window_;
  QEventLoop loop_;
  bool answered_ = false;
};

// Enough windows for a window that goes with the thread still in it to show: when
// LetLastFrameLand did nothing, or did not wait for the thread to let go of the window, a few in
// a hundred did.
constexpr int Windows = 100;

struct Moment {
  const char* name;
  bool answered;  // gone as the frame is answered, rather than with it still out
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

class LastFrameTest : public testing::TestWithParam<Moment> {};

TEST_P(LastFrameTest, AWindowGoingThenLeavesQtNothingToSay) {
  Forget();
  for (int i = 0; i < Windows; ++i) {
    SCOPED_TRACE(i);
    auto window = std::make_unique<ColourWindow>();
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->windowHandle()->isExposed() && window->Paints() > 0; }, 5000))
        << "the window was never shown";
    window->repaint();
    if (GetParam().answered) {
      FrameAnswer answer(*window->windowHandle());
      ASSERT_TRUE(answer.Await()) << "the compositor never answered the window's frame";
    }
    LetLastFrameLand(*window);
    window.reset();
  }
  Pump(100);  // for what the frame thread may still say
  EXPECT_EQ(Said(), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, LastFrameTest,
                         testing::Values(Moment{"FrameOut", false}, Moment{"FrameAnswered", true}),
                         [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintscope::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "wayland");
  tintscope::PrepareWindowDisplay();
  QApplication app(argc, argv);
  qInstallMessageHandler(tintscope::test::Hear);
  return RUN_ALL_TESTS();
}
