#include "UiFixture.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>


namespace tintscope::test {

TestSource::TestSource() : FakeScreenSource(std::make_unique<X11ScreenSource>(Server().DisplayName().c_str())) {}

namespace {

class ReleaseCounter : public QObject {
 public:
  int Releases = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key event may be offered to several widgets in turn; count it once, at its window.
    if (event->type() == QEvent::KeyRelease && watched->isWindowType()) ++Releases;
    return false;
  }
};

}  // namespace

bool PressKeys(const std::string& keys) {
  ReleaseCounter counter;
  qApp->installEventFilter(&counter);
  const int expected = static_cast<int>(std::count(keys.begin(), keys.end(), '+')) + 1;
  QProcess xdotool;
  xdotool.start("xdotool", {"key", QString::fromStdString(keys)});
  // The keys may open a modal dialog whose loop runs inside this wait, or close the window,
  // after which no release reaches it.
  const bool delivered = QTest::qWaitFor(
      [&] {
        return counter.Releases >= expected ||
               (xdotool.state() == QProcess::NotRunning && !QApplication::activeWindow());
      },
      5000);
  xdotool.waitForFinished(5000);
  qApp->removeEventFilter(&counter);
  return delivered && counter.Releases >= expected;
}

bool FocusOnServer(const QWidget& window) {
  QProcess xdotool;
  xdotool.start("xdotool", {"windowfocus", "--sync", QString::number(window.internalWinId())});
  return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

DialogAnswerer::DialogAnswerer(Answer answer) : answer_(std::move(answer)) {
  connect(&poll_, &QTimer::timeout, this, &DialogAnswerer::Poll);
  poll_.start(5);
}

void DialogAnswerer::Poll() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog || !dialog->isVisible()) return;
  if (dialog != current_) {
    current_ = dialog;
    ++Opened;
    LastName = dialog->objectName();
    LastTitle = dialog->windowTitle();
  }
  if (answer_(dialog)) current_ = nullptr;
}

bool CloseAtOnce(QWidget* dialog) {
  dialog->close();
  return true;
}

void WindowTest::SetUp() {
  Screen().Fill(0, 0, Screen().Width(), Screen().Height(), 0x3A, 0x6E, 0xA5);
  Screen().MovePointer(RestX, RestY);
  form_ = std::make_unique<TForm1>(source_);
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

void WindowTest::TearDown() {
  form_.reset();
  QTest::qWait(1);
}

void WindowTest::PointAtColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Screen().Fill(RestX - 10, RestY - 10, 20, 20, r, g, b);
  Screen().MovePointer(RestX, RestY);
}

bool WindowTest::WaitForHex(const QString& text, int milliseconds) {
  return QTest::qWaitFor([&] { return form_->Edit7->text() == text; }, milliseconds);
}

int DifferingOnScreen(const QImage& painted, const QRect& area, QPoint onScreen) {
  const std::vector<Rgb> shown = Screen().Pixels(onScreen.x(), onScreen.y(), area.width(), area.height());
  int differ = 0;
  std::size_t at = 0;  // shown holds the area row by row
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QRgb p = painted.pixel(area.x() + x, area.y() + y);
      differ += shown[at++] !=
                Rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                    static_cast<std::uint8_t>(qBlue(p))};
    }
  return differ;
}

}  // namespace tintscope::test
