// The program entry: the application, the main window, the message loop.

#include <QApplication>
#include <QIcon>

#include "MainU.h"
#include "PlatformScreenSource.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("tintscope");
  // Names the desktop entry (and so the icon) that desktops should show for this program's
  // windows; Wayland compositors take it as the application id.
  QGuiApplication::setDesktopFileName(QStringLiteral(TINTSCOPE_APP_ID));
  QApplication::setWindowIcon(QIcon(":/tintscope.png"));

  const auto screen = tintscope::CreatePlatformScreenSource();
  tintscope::TForm1 form(*screen);
  tintscope::Form1 = &form;
  form.show();
  return QApplication::exec();
}
