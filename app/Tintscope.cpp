// The program entry: the command line first, then either the lines of --print and --watch or
// the application, the main window and the message loop.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppLog.h"
#include "ApplicationIcon.h"
#include "CommandLine.h"
#include "GlobalKeys.h"
#include "KeyOptions.h"
#include "LineReadout.h"
#include "MainU.h"
#include "MessageLines.h"
#include "PlatformDisplayProfiles.h"
#include "PlatformScreenSource.h"
#include "PointerNudge.h"
#include "TButton.h"
#include "WindowDisplay.h"
#include "SrgbScreenSource.h"
#include "WindowFrame.h"

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The keys that reach the window from any window, the focus staying where it is. The keys
// that cannot be had are said as the answers come (together: a desktop answers for all at
// once), one line for each reason; the rest work.
std::unique_ptr<tintscope::GlobalKeys> BindGlobalKeys(const tintscope::CommandLine& commandLine, tintscope::TForm1& form,
                                                      std::vector<tintscope::KeyOff>& off) {
  std::vector<tintscope::GlobalKey> wanted;
  if (commandLine.Keys.Keep)
    wanted.push_back({"keep", "Keep and copy the colour Tintscope shows", *commandLine.Keys.Keep,
                      [&form] { form.KeepShown(true); }});
  // As a click on Pause/Start, which changes its caption the same way; the focus stays put.
  if (commandLine.Keys.Pause)
    wanted.push_back({"pause", "Pause or resume the readout", *commandLine.Keys.Pause, [&form] { form.Button2->click(); }});
  if (wanted.empty()) return nullptr;
  auto keys = tintscope::CreateGlobalKeys(commandLine.Display);
  keys->Bind(std::move(wanted), [&off](const std::string& id, const std::string& problem) {
    if (problem.empty()) return;
    if (off.empty())
      QTimer::singleShot(0, qApp, [&off] {
        for (const std::string& line : tintscope::KeysOffLines(off)) qCWarning(tintscope::AppLog, "%s", line.c_str());
        off.clear();
      });
    off.push_back({id, problem});
  });
  return keys;
}

int RunWindow(int& argc, char* argv[], const tintscope::CommandLine& commandLine) {
  // Before Qt starts: a display it cannot use would make it abort or crash.
  if (const std::string problem = tintscope::WindowDisplayProblem(argc, argv); !problem.empty()) {
    qCWarning(tintscope::AppLog, "%s", problem.c_str());
    return 1;
  }
  // Qt's own event dispatcher rather than GLib's: a tick's wake-up then costs half the
  // instructions, and nothing in the program runs GLib sources. A value the user set wins.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  // A repaint goes to the X server in the request itself rather than through shared memory:
  // for a few small fields that is cheaper, and it spares the program a wake-up for the
  // server's completion event after every repaint.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  tintscope::PrepareWindowDisplay();
  QApplication application(argc, argv);
  QApplication::setApplicationName("tintscope");
  // Names the desktop entry (and so the icon) that desktops should show for this program's
  // windows; Wayland compositors take it as the application id.
  QGuiApplication::setDesktopFileName(QStringLiteral(TINTSCOPE_APP_ID));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(tintscope::ApplicationIcon())));

  const auto screen = tintscope::CreatePlatformScreenSource(commandLine.Display);
  // For the inspector's and the copy menu's sRGB values; the window's fields show the pixels'.
  const auto profiles = tintscope::CreatePlatformDisplayProfiles(commandLine.Display);
  const auto nudge = tintscope::CreatePointerNudge(commandLine.Display);
  tintscope::TForm1 form(*screen);
  form.UseDisplayProfiles(profiles.get());
  form.SetPointerNudge(nudge.get());
  tintscope::MarkFixedSizeWindow(form.winId());  // winId() creates the native window
  form.show();
  // After show(): the loupe and the inspector place themselves beside the main window's frame.
  if (commandLine.Loupe) form.OpenLoupe();
  // Beside the main window too, and the main window keeps the keyboard, as at every start.
  if (commandLine.Inspector) form.OpenInspector(false);
  std::vector<tintscope::KeyOff> keysOff;
  const auto keys = BindGlobalKeys(commandLine, form, keysOff);
  return QApplication::exec();
}

// No window, and no connection of Qt's to a display: the X11 source has its own, and the
// portal needs only the event loop and the session bus. So no check of the display for a
// window either: a display the window cannot use may still be read.
int RunLines(int& argc, char* argv[], const tintscope::CommandLine& commandLine) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName("tintscope");
  std::unique_ptr<tintscope::ScreenSource> screen = tintscope::CreatePlatformScreenSource(commandLine.Display);
  // --srgb: every pixel read goes through its monitor's profile on its way to the readout.
  if (commandLine.Srgb)
    screen = std::make_unique<tintscope::SrgbScreenSource>(std::move(screen),
                                                           tintscope::CreatePlatformDisplayProfiles(commandLine.Display));
  return tintscope::RunLineReadout(commandLine, *screen);
}

}  // namespace

int main(int argc, char* argv[]) {
  tintscope::InstallMessageLines();
  using Action = tintscope::CommandLine::Action;
  const tintscope::CommandLine commandLine = tintscope::ParseCommandLine(ArgumentsOf(argc, argv));
  switch (commandLine.Do) {
    case Action::Help:
    case Action::Version: {
      const QByteArray text = commandLine.Text.toLocal8Bit();
      if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout) ==
              static_cast<std::size_t>(text.size()) &&
          std::fflush(stdout) == 0)
        return 0;
      const int error = errno;  // before the logging, which may set errno on its way
      qCWarning(tintscope::AppLog, "cannot write the %s: %s", commandLine.Do == Action::Help ? "help" : "version",
                std::strerror(error));
      return 1;
    }
    case Action::Error:
      qCWarning(tintscope::AppLog, "%s", qUtf8Printable(commandLine.Text));
      return 2;
    case Action::Print:
    case Action::Watch:
      return RunLines(argc, argv, commandLine);
    case Action::Window:
      break;
  }
  return RunWindow(argc, argv, commandLine);
}
