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
