#include "LineReadout.h"

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "AppLog.h"
#include "LineDisplay.h"
#include "ReadScreenPixel.h"
#include "StandardOutput.h"
#include "StopRequests.h"

namespace tintscope {

namespace {

// How often a source that is still starting (the portal awaiting its answer) is asked again.
constexpr int StartingPoll = 10;

enum class Outcome { Running, Done, Failed };

Outcome Fail(const char* why) {
  qCWarning(AppLog, "%s", why);
  return Outcome::Failed;
}

// Writes one line and flushes it, so that a reader sees each line as it comes.
Outcome Write(const std::string& line) {
  if (std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0) return Outcome::Running;
  // The reader has gone (| head): the program has done its part.
  if (errno == EPIPE) return Outcome::Done;
  return Fail((std::string("cannot write the output: ") + std::strerror(errno)).c_str());
}

}  // namespace

int RunLineReadout(const CommandLine& commandLine, ScreenSource& screen) {
  const bool watch = commandLine.Do == CommandLine::Action::Watch;
  KeepRunningOnBrokenPipe();
  LineDisplay display(commandLine);
  ScreenRegion square;
  // Read with the pixel only when sampled, and only as large as the sample.
  ScreenRegion* const around = display.Samples() ? &square : nullptr;
  bool first = true;  // no line written yet
  Outcome outcome = Outcome::Running;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);  // the window's timer keeps its interval as exactly
  timer.setInterval(StartingPoll);

  // One tick. The first reading is awaited while the source starts, and one that fails ends the
  // program, as it would --print; later ones that fail are skipped, as in the window.
  const auto lost = [&] {
    return Fail(first ? ("cannot read the screen: " + screen.WhyLost()).c_str()
                      : "cannot read the screen any more: the display went away");
  };
  const auto tick = [&]() -> Outcome {
    if (watch && StandardOutputGone()) return Outcome::Done;
    switch (screen.Readiness()) {
      case SourceReadiness::Starting:
        return Outcome::Running;
      case SourceReadiness::Lost:
        return lost();
      case SourceReadiness::Ready:
        break;
    }
    std::optional<ScreenSample> sample;
    try {
      sample = TryReadScreenPixel(screen, around, around ? commandLine.SampleSize : ScreenRegion::Side);
      if (!sample) return Outcome::Running;
    } catch (const ScreenReadError& error) {
      if (first) return Fail((std::string("cannot read the screen: ") + error.what()).c_str());
      return Outcome::Running;
    }
    // A display that went away during the read left nothing true to write.
    if (screen.Readiness() == SourceReadiness::Lost) return lost();
    const std::string line = display.TakeLine(*sample, around);
    if (line.empty()) return Outcome::Running;
    if (first) {
      first = false;
      timer.setInterval(commandLine.Interval);
    }
    const Outcome written = Write(line);
    return written == Outcome::Running && !watch ? Outcome::Done : written;
  };
  const auto step = [&] {
    outcome = tick();
    if (outcome != Outcome::Running) QCoreApplication::exit();
  };
  QObject::connect(&timer, &QTimer::timeout, step);

  std::unique_ptr<StopRequests> stop;
  if (watch) stop = std::make_unique<StopRequests>([&] {
    outcome = Outcome::Done;
    QCoreApplication::exit();
  });

  step();
  if (outcome == Outcome::Running) {
    timer.start();
    QCoreApplication::exec();
  }
  return outcome == Outcome::Failed ? 1 : 0;
}

}  // namespace tintscope
