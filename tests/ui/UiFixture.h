#pragma once
// What the window's tests share: the private X server this test program runs on, the fake
// screen source over it (it counts reads and can be told to find no drawing context), real key
// presses through the server, and a way to answer the modal dialogs that handlers open.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ErrorHook.h"
#include "FakeScreenSource.h"
#include "MainU.h"
#include "TButton.h"
#include "TEdit.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TShape.h"
#include "TTimer.h"
#include "X11ScreenSource.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::test {

XvfbServer& Server();
XScreen& Screen();

// How many pixels of area (in painted's coordinates) the X server shows otherwise at onScreen.
int DifferingOnScreen(const QImage& painted, const QRect& area, QPoint onScreen);

// The fake screen source over the real X server: real pixels, and a read that finds no
// drawing context on demand (an X server cannot be made to refuse one).
class TestSource : public FakeScreenSource {
 public:
  TestSource();
};

// Presses keys (xdotool syntax: "alt+s", "Return", "shift+Tab") on the focused X window and
// returns once Qt has handled their releases: true then, false when they did not all come
// (as when the keys closed the window).
bool PressKeys(const std::string& keys);

// Gives window the keyboard on the X server itself and waits until it has it: Qt may count a
// window active before the server has moved the keyboard to it, and keys go where the server
// has the focus.
bool FocusOnServer(const QWidget& window);

// Calls Answer every few milliseconds while a modal dialog is open, until it returns true
// (it has answered the dialog).
class DialogAnswerer : public QObject {
 public:
  using Answer = std::function<bool(QWidget* dialog)>;
  explicit DialogAnswerer(Answer answer);

  int Opened = 0;         // dialogs seen
  QString LastName;       // objectName of the last one ("InputBox", "MessageDialog")
  QString LastTitle;

 private:
  void Poll();
  Answer answer_;
  QTimer poll_;
  QPointer<QWidget> current_;
};

// Closes every dialog as soon as it opens.
bool CloseAtOnce(QWidget* dialog);

// The shown, focused main window over a TestSource, the pointer resting on a known colour
// away from the window.
class WindowTest : public testing::Test {
 protected:
  static constexpr int RestX = 50, RestY = 400;
  void SetUp() override;
  void TearDown() override;
  // Moves the pointer onto a patch of the given colour and returns where.
  void PointAtColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // Processes events until the colour-text field shows text, or the deadline passes.
  bool WaitForHex(const QString& text, int milliseconds = 3000);

  TestSource source_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace tintscope::test
