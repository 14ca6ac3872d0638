// The program entry: the application, the main window, the message loop.

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

#include "MainU.h"
#include "PlatformScreenSource.h"
#include "WindowDisplay.h"
#include "WindowFrame.h"

int main(int argc, char* argv[]) {
  // Before Qt starts: a display it cannot use would make it abort or crash.
  if (const std::string problem = tintscope::WindowDisplayProblem(argc, argv); !problem.empty()) {
    std::fprintf(stderr, "tintscope: %s\n", problem.c_str());
    return 1;
  }
  // Qt's own event dispatcher rather than GLib's: a tick's wake-up then costs half the
  // instructions, and nothing in the program runs GLib sources. A value the user set wins.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  // A repaint goes to the X server in the request itself rather than through shared memory:
  // for a few small fields that is cheaper, and it spares the program a wake-up for the
  // server's completion event after every repaint.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication application(argc, argv);
  QApplication::setApplicationName("tintscope");
  // Names the desktop entry (and so the icon) that desktops should show for this program's
  // windows; Wayland compositors take it as the application id.
  QGuiApplication::setDesktopFileName(QStringLiteral(TINTSCOPE_APP_ID));
  QApplication::setWindowIcon(QIcon(":/tintscope.png"));

  const auto screen = tintscope::CreatePlatformScreenSource();
  tintscope::TForm1 form(*screen);
  tintscope::Form1 = &form;
  tintscope::MarkFixedSizeWindow(form.winId());  // winId() creates the native window
  form.show();
  return QApplication::exec();
}
