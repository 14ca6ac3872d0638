// Measures what a live readout costs on Wayland: on a headless GNOME session (run it under
// gnome-headless-session with the painting window program as its argument), the window
// changes colour every 15 ms so frames stream all the time, and this process ticks every
// 10 ms through the portal source for a while, as the window's timer does. Prints its own
// CPU time over that span (from /proc/self/stat), the reads, and the colour changes seen.
// Usage: tintscope_wayland_read_loop PAINT_WINDOW_PROGRAM [SECONDS [still]]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "EventPump.h"
#include "MutterRemoteDesktop.h"
#include "PortalScreenSource.h"
#include "ReadScreenPixel.h"
#include "ScreenRecording.h"
#include "SharingDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {  // utime + stime of this process
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  unsigned long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PAINT_WINDOW_PROGRAM [SECONDS [still]]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
  tintscope::test::MutterRemoteDesktop desktop(QDBusConnection::sessionBus());

  QProcess painter;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  painter.setProcessEnvironment(environment);
  // "still": a screen that does not change, for the cost of the ticks alone.
  const bool still = argc > 3 && std::string(argv[3]) == "still";
  painter.start(QString::fromLocal8Bit(argv[1]), {still ? QStringLiteral("505050") : QStringLiteral("animate")});
  painter.waitForReadyRead(20000);

  tintscope::PortalScreenSource source({});
  // The dialog is looked at through a stream of its own, which must not count: gone before the span.
  std::string trouble;
  {
    tintscope::test::ScreenRecording screen(desktop);
    trouble = tintscope::test::SharingDialog(desktop, screen).Share();
  }
  if (!trouble.empty() || !tintscope::test::WaitFor([&] {
        return source.CurrentState() == tintscope::PortalScreenSource::State::Streaming;
      }, 10000)) {
    std::fprintf(stderr, "the source did not start: %s\n", trouble.c_str());
    return 1;
  }
  desktop.MovePointer(640, 360);
  tintscope::test::Pump(1000);

  long reads = 0, failures = 0, changes = 0;
  tintscope::TColor last = -1;
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  auto next = start;
  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    next += std::chrono::milliseconds(10);
    try {
      const tintscope::ScreenSample sample = tintscope::ReadScreenPixel(source);
      ++reads;
      if (sample.Color != last) ++changes;
      last = sample.Color;
    } catch (const tintscope::ScreenReadError&) {
      ++failures;
    }
    QCoreApplication::processEvents();
    std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  std::printf("reader: %.2f%% of a core over %.1f s (%.2f s CPU), %ld reads, %ld without context, %ld colour changes (%.1f/s)\n",
              100.0 * cpu / wall, wall, cpu, reads, failures, changes, changes / wall);

  painter.closeWriteChannel();
  if (!painter.waitForFinished(5000)) painter.kill();
  return 0;
}
