// The whole program as a user runs it: the built tintscope started as its own process on a
// private Xvfb, at its default interval, measured from outside through /proc. Start-up time
// to a filled window, CPU with the pointer still and with the pointer sweeping a gradient,
// the X server's CPU over the same windows, and resident memory.
//
// Usage: program_bench PROGRAM LOG [--seconds=N] [--starts=N]
// Pin it to one core (taskset): Xvfb and the program are its children and share that core.
// It prints figures beside the targets and fails only when it cannot measure.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FloorPoller.h"
#include "Gradient.h"
#include "PointerSweep.h"
#include "ProcessUsage.h"
#include "ProgramLaunch.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::bench {
namespace {

// The gradient's diagonal, clear of the window at (327, 107); the pointer rests inside it.
constexpr int GradientSize = 300;
constexpr int SweepFirst = 10;
constexpr int SweepLast = 290;
constexpr int RestAt = 150;
// Two and a half steps per 10 ms tick: every tick finds the pointer on a new pixel.
constexpr int StepsPerSecond = 250;

constexpr double StillTarget = 1.0;    // % of one core
constexpr double MovingTarget = 4.0;   // % of one core
constexpr double StartupTarget = 100;  // ms
constexpr double RssTarget = 30;       // MiB

struct Options {
  std::string Program;
  std::string Log;
  double Seconds = 30;
  int Starts = 5;
};

// The one core this process may run on, when it is pinned to one.
std::optional<int> PinnedCore() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) != 1) return std::nullopt;
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &set)) return core;
  return std::nullopt;
}

// CPU of the program, of the server, of this process (the pointer sweep) and of the whole
// core, each as % of one core, over one window of time.
struct Window {
  double Seconds = 0;
  double Program = 0;
  double ProgramWakeups = 0;  // per second
  double Server = 0;
  double Self = 0;
  std::optional<double> Core;
};

Window Measure(pid_t program, pid_t server, std::optional<int> core, double seconds) {
  const auto sample = [&] {
    struct {
      std::chrono::steady_clock::time_point Time;
      ProcessUsage Program, Server, Self;
      CoreTime Core;
    } s{std::chrono::steady_clock::now(), program > 0 ? ReadProcessUsage(program) : ProcessUsage{},
        ReadProcessUsage(server), ReadProcessUsage(getpid()), core ? ReadCoreTime(*core) : CoreTime{}};
    return s;
  };
  const auto before = sample();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto after = sample();

  Window w;
  w.Seconds = std::chrono::duration<double>(after.Time - before.Time).count();
  const auto percent = [&](double cpuSeconds) { return 100 * cpuSeconds / w.Seconds; };
  w.Program = percent(after.Program.CpuSeconds - before.Program.CpuSeconds);
  w.ProgramWakeups = static_cast<double>(after.Program.Wakeups - before.Program.Wakeups) / w.Seconds;
  w.Server = percent(after.Server.CpuSeconds - before.Server.CpuSeconds);
  w.Self = percent(after.Self.CpuSeconds - before.Self.CpuSeconds);
  if (core && after.Core.Total > before.Core.Total)
    w.Core = 100 * (after.Core.Busy - before.Core.Busy) / (after.Core.Total - before.Core.Total);
  return w;
}

const char* Verdict(double figure, double target) { return figure <= target ? "met" : "MISSED"; }

// What else ran on the core: a busy core makes every figure of the window less certain.
void PrintLoad(const Window& w) {
  if (!w.Core) return;
  const double others = std::max(0.0, *w.Core - w.Program - w.Server - w.Self);
  std::printf("  the core was busy %.1f%% of the time: %.1f%% from other processes, %.1f%% from this benchmark%s\n",
              *w.Core, others, w.Self, others > 25 ? " (a loaded core: CPU figures run high, read them as ratios)" : "");
}

void PrintMemory(const char* when, const ProcessMemory& memory) {
  std::printf("memory %-12s VmRSS %4.1f MiB (anonymous %.1f, files %.1f), VmHWM %4.1f MiB   target RSS <= %.0f MiB: %s\n",
              when, memory.RssMiB, memory.AnonMiB, memory.FileMiB, memory.HwmMiB, RssTarget,
              Verdict(std::max(memory.RssMiB, memory.HwmMiB), RssTarget));
}

int Run(const Options& options) {
  const std::optional<int> core = PinnedCore();
  test::XvfbServer server(640, 480, 24);
  test::XScreen screen(server.DisplayName());
  PaintGradient(screen, GradientSize);
  screen.MovePointer(RestAt, RestAt);

  if (core)
    std::printf("Xvfb %s, the program and this benchmark all pinned to core %d; %.0f s windows\n",
                server.DisplayName().c_str(), *core, options.Seconds);
  else
    std::printf("Xvfb %s, not pinned to one core (run under taskset -c N); %.0f s windows\n",
                server.DisplayName().c_str(), options.Seconds);

  // Two references, each measured alone before the program starts: the server's share of
  // the sweep itself, and the cheapest possible 10 ms tick on the machine as loaded now.
  const double referenceSeconds = std::min(10.0, options.Seconds);
  Window sweepAlone;
  {
    PointerSweep sweep(server.DisplayName(), SweepFirst, SweepLast, StepsPerSecond);
    sweepAlone = Measure(0, server.Pid(), core, referenceSeconds);
  }
  screen.MovePointer(RestAt, RestAt);
  Window bareTick;
  {
    FloorPoller poller(server.DisplayName());
    bareTick = Measure(poller.Pid(), server.Pid(), core, referenceSeconds);
  }

  // Start-up, several times: the first start also pays for cold caches. The last start
  // stays up for the rest.
  std::vector<double> filled;
  std::vector<double> mapped;
  std::vector<double> cpu;
  std::unique_ptr<ProgramLaunch> program;
  for (int i = 0; i < options.Starts; ++i) {
    program.reset();
    program = std::make_unique<ProgramLaunch>(options.Program, server.DisplayName(), options.Log);
    filled.push_back(program->FilledMilliseconds());
    mapped.push_back(program->MappedMilliseconds());
    cpu.push_back(program->FilledCpuMilliseconds());
  }
  const ProcessMemory afterStart = ReadProcessMemory(program->Pid());
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double startup = median(filled);
  std::printf("start-up: median %.0f ms of %d starts   target <= %.0f ms: %s\n", startup, options.Starts, StartupTarget,
              Verdict(startup, StartupTarget));
  std::printf("  from exec until the window is mapped and its swatch on screen shows the pixel under the pointer\n");
  std::printf("  filled, in order:");
  for (double ms : filled) std::printf(" %.0f", ms);
  std::printf(" ms; mapped, in order:");
  for (double ms : mapped) std::printf(" %.0f", ms);
  std::printf(" ms\n  CPU time the program had used when filled:");
  for (double ms : cpu) std::printf(" %.0f", ms);
  std::printf(" ms\n");
  PrintMemory("after start:", afterStart);

  // Let the start-up's last work settle before the still window.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const Window still = Measure(program->Pid(), server.Pid(), core, options.Seconds);
  std::printf("pointer still:  tintscope %5.2f%% of a core, %4.0f wakeups/s; Xvfb %5.2f%%   target <= %.0f%%: %s\n",
              still.Program, still.ProgramWakeups, still.Server, StillTarget, Verdict(still.Program, StillTarget));
  PrintLoad(still);
  std::printf("  for scale, a bare xcb client reading pointer and pixel every 10 ms: %.2f%% of a core,"
              " %.0f wakeups/s; Xvfb %.2f%%\n",
              bareTick.Program, bareTick.ProgramWakeups, bareTick.Server);
  PrintLoad(bareTick);

  Window moving;
  double stepsPerSecond = 0;
  {
    PointerSweep sweep(server.DisplayName(), SweepFirst, SweepLast, StepsPerSecond);
    moving = Measure(program->Pid(), server.Pid(), core, options.Seconds);
    stepsPerSecond = sweep.Stop();
  }
  std::printf("pointer moving: tintscope %5.2f%% of a core, %4.0f wakeups/s; Xvfb %5.2f%%   target <= %.0f%%: %s\n",
              moving.Program, moving.ProgramWakeups, moving.Server, MovingTarget, Verdict(moving.Program, MovingTarget));
  std::printf("  the pointer swept the gradient at %.0f steps/s; Xvfb with that sweep alone, no program: %.2f%%\n",
              stepsPerSecond, sweepAlone.Server);
  PrintLoad(moving);
  PrintMemory("at the end:", ReadProcessMemory(program->Pid()));
  return 0;
}

}  // namespace
}  // namespace tintscope::bench

int main(int argc, char* argv[]) {
  tintscope::bench::Options options;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--seconds="))
      options.Seconds = std::stod(arg.substr(10));
    else if (arg.starts_with("--starts="))
      options.Starts = std::max(1, std::stoi(arg.substr(9)));
    else
      plain.push_back(arg);
  }
  if (plain.size() != 2) {
    std::fprintf(stderr, "usage: program_bench PROGRAM LOG [--seconds=N] [--starts=N]\n");
    return 2;
  }
  options.Program = plain[0];
  options.Log = plain[1];
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    return tintscope::bench::Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "program_bench: %s\n", error.what());
    return 1;
  }
}
