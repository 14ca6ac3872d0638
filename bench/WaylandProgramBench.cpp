// The whole program on Wayland: the built tintscope started as its own process on a headless
// GNOME session (run this under tests/wayland/gnome-headless-session), sharing the screen
// through the portal, at its default interval, measured from outside through /proc. CPU with
// the pointer still over a still screen, with the pointer moving (mutter's remote-desktop API,
// 100 moves a second), and with a still pointer over a screen that changes every 15 ms, so
// that frames stream all the time; then resident memory.
//
// Usage: wayland_program_bench PROGRAM PAINT_WINDOW_PROGRAM [SECONDS]
// It prints figures and fails only when it cannot measure.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

#include "EventPump.h"
#include "MutterRemoteDesktop.h"
#include "ProcessUsage.h"
#include "ScreenRecording.h"
#include "SharingDialog.h"

namespace tintscope::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Stripes of colour across the screen, so that a moving pointer meets new colours.
const QString StillScene = QStringLiteral(
    "404040 0,400,160,320=c02010 160,400,160,320=10c020 320,400,160,320=2010c0 480,400,160,320=ffffff "
    "640,400,160,320=123456 800,400,160,320=fedcba 960,400,160,320=808000 1120,400,160,320=00ffff");

// Resident MiB of the graphics driver's libraries: Qt's Wayland plugin loads the EGL driver
// (on a machine without GPU Mesa's software one, with LLVM) when a window gets its decoration,
// even for a program that never draws with OpenGL.
double DriverRssMiB(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  bool driver = false;
  long kib = 0;
  for (std::string line; std::getline(smaps, line);) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      driver = line.find("libLLVM") != std::string::npos || line.find("_dri.so") != std::string::npos ||
               line.find("libgallium") != std::string::npos || line.find("libEGL_mesa") != std::string::npos ||
               line.find("libglapi") != std::string::npos || line.find("libgbm") != std::string::npos;
    } else if (driver && line.rfind("Rss:", 0) == 0) {
      kib += std::stol(line.substr(4));
    }
  }
  return static_cast<double>(kib) / 1024.0;
}

// Runs the event loop for the span, calling step every 10 ms; the program's CPU share over it
// in % of one core.
double CpuOver(pid_t pid, double seconds, const std::function<void(int)>& step) {
  const ProcessUsage before = ReadProcessUsage(pid);
  const auto start = Clock::now();
  int n = 0;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    if (step) step(n++);
    test::Pump(10);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (ReadProcessUsage(pid).CpuSeconds - before.CpuSeconds) / wall;
}

int Run(const std::string& program, const std::string& paintWindow, double seconds) {
  test::MutterRemoteDesktop desktop(QDBusConnection::sessionBus());
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));

  QProcess painter;
  painter.setProcessEnvironment(environment);
  painter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  painter.start(QString::fromStdString(paintWindow), {StillScene});
  if (!painter.waitForStarted(10000) || !painter.waitForReadyRead(20000)) {
    std::fprintf(stderr, "the painting window did not show\n");
    return 1;
  }

  QProcess tintscope;
  tintscope.setProcessEnvironment(environment);
  tintscope.setProcessChannelMode(QProcess::ForwardedChannels);
  tintscope.start(QString::fromStdString(program), {});
  if (!tintscope.waitForStarted(10000)) {
    std::fprintf(stderr, "%s did not start\n", program.c_str());
    return 1;
  }
  std::string trouble;
  {  // the dialog is looked at through a stream of its own: gone before the measurement
    test::ScreenRecording screen(desktop);
    trouble = test::SharingDialog(desktop, screen).Share();
  }
  if (!trouble.empty()) {
    std::fprintf(stderr, "sharing failed: %s\n", trouble.c_str());
    return 1;
  }
  desktop.MovePointer(720, 560);
  test::Pump(2000);  // the first frames and the window's first repaints
  const pid_t pid = static_cast<pid_t>(tintscope.processId());

  const double still = CpuOver(pid, seconds, {});
  // Along the stripes, 4 px per move, back and forth: a new pixel every tick, a new colour
  // every 40 moves.
  const double moving = CpuOver(pid, seconds, [&](int n) {
    const int phase = n % 640;
    desktop.MovePointer(phase < 320 ? phase * 4 : (640 - phase) * 4, 560);
  });
  desktop.MovePointer(720, 560);
  painter.write("animate\n");
  test::Pump(1000);
  const double streaming = CpuOver(pid, seconds, {});
  const ProcessMemory memory = ReadProcessMemory(pid);
  const double driver = DriverRssMiB(pid);

  std::printf("tintscope on Wayland (portal source, default interval), %% of one core over %.0f s each:\n", seconds);
  std::printf("  pointer still, screen still:          %5.2f%%\n", still);
  std::printf("  pointer moving (100 moves/s):         %5.2f%%\n", moving);
  std::printf("  pointer still, screen changing 67/s:  %5.2f%%\n", streaming);
  constexpr double RssTarget = 40;  // MiB
  std::printf("memory: VmRSS %.1f MiB (peak %.1f MiB), of which anonymous %.1f MiB, files %.1f MiB"
              "   target RSS <= %.0f MiB: %s\n",
              memory.RssMiB, memory.HwmMiB, memory.AnonMiB, memory.FileMiB, RssTarget,
              std::max(memory.RssMiB, memory.HwmMiB) <= RssTarget ? "met" : "MISSED");
  std::printf("        of which the graphics driver's libraries %.1f MiB\n", driver);

  tintscope.terminate();
  if (!tintscope.waitForFinished(5000)) tintscope.kill();
  painter.closeWriteChannel();
  if (!painter.waitForFinished(5000)) painter.kill();
  return 0;
}

}  // namespace
}  // namespace tintscope::bench

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM PAINT_WINDOW_PROGRAM [SECONDS]\n", argv[0]);
    return 2;
  }
  try {
    return tintscope::bench::Run(argv[1], argv[2], argc > 3 ? std::atof(argv[3]) : 20);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wayland_program_bench: %s\n", error.what());
    return 1;
  }
}
