// The whole program as a user runs it: the built tintscope started as its own process on a
// private Xvfb, at its default interval, measured from outside through /proc. Start-up time
// to a filled window beside xterm's, and a bare Qt window's, to a mapped one, CPU with the
// pointer still and with the pointer sweeping a gradient beside a bare xcb client doing a
// tick's two reads at the same rate (the floor), the X server's CPU over the same windows, and
// resident memory. Program and floor take turns in short windows, one stopped while the other
// runs, so that both are measured under the same load however it drifts.
//
// Usage: program_bench PROGRAM LOG [--reference=XTERM] [--qt-reference=WINDOW] [--qt-ticker=TICKER]
//                      [--seconds=N] [--starts=N] [--inspector-only]
// N seconds (30 unless told) of the program and as many of the floor, still and again moving;
// with a ticker (a bare Qt timer making the floor's reads), as many again of it and the floor
// with the pointer still.
// Pin it to one core (taskset): Xvfb and the program are its children and share that core.
// It prints each figure beside its reference and target, ends with the still/floor and
// moving/floor ratios (each the median of its rounds' ratios), and fails only when it cannot
// measure. --inspector-only measures the inspector open against closed alone.

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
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

// The program and the floor take turns in windows of about this long, each side's total the
// length asked for: short enough that the load changes little between the two windows of a
// round, long enough to hold a few hundred ticks.
constexpr double TurnSeconds = 5;
// After each switch, before its window: the signals delivered, the process that was stopped
// back in its stride, its first tick after the pause out of the count.
constexpr auto Settle = std::chrono::milliseconds(300);

// Targets, as ratios against references measured in the same run, and memory.
constexpr double StillTarget = 1.1;    // x the floor
constexpr double MovingTarget = 2.5;   // x the floor
constexpr double StartupTarget = 1.2;  // x xterm
constexpr double RssTarget = 30;       // MiB
constexpr double InspectorTarget = 2;  // x the program without it, pointer moving

struct Options {
  std::string Program;
  std::string Log;
  std::string Reference;  // xterm, or empty
  std::string QtReference;  // a bare Qt window (qt_reference_window), or empty
  std::string QtTicker;     // a bare Qt timer making the floor's reads (qt_reference_ticker), or empty
  double Seconds = 30;
  int Starts = 5;
  bool InspectorOnly = false;  // only the inspector's figures (for working on them)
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
      double ProgramRuntime;
      CoreTime Core;
    } s{std::chrono::steady_clock::now(), program > 0 ? ReadProcessUsage(program) : ProcessUsage{},
        ReadProcessUsage(server), ReadProcessUsage(getpid()), program > 0 ? ReadProcessRuntime(program) : 0,
        core ? ReadCoreTime(*core) : CoreTime{}};
    return s;
  };
  const auto before = sample();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto after = sample();

  Window w;
  w.Seconds = std::chrono::duration<double>(after.Time - before.Time).count();
  const auto percent = [&](double cpuSeconds) { return 100 * cpuSeconds / w.Seconds; };
  // The program's own figure from the scheduler's count in nanoseconds: utime and stime are
  // sampled at the clock tick, which a process waking on a 10 ms beat can alias with.
  w.Program = percent(after.ProgramRuntime - before.ProgramRuntime);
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

// The windows of one side as one: each figure weighted by the length of its window.
Window Total(const std::vector<Window>& windows) {
  Window total;
  double coreSeconds = 0;
  double coreBusy = 0;
  for (const Window& w : windows) {
    total.Seconds += w.Seconds;
    total.Program += w.Program * w.Seconds;
    total.ProgramWakeups += w.ProgramWakeups * w.Seconds;
    total.Server += w.Server * w.Seconds;
    total.Self += w.Self * w.Seconds;
    if (w.Core) {
      coreSeconds += w.Seconds;
      coreBusy += *w.Core * w.Seconds;
    }
  }
  if (total.Seconds > 0) {
    total.Program /= total.Seconds;
    total.ProgramWakeups /= total.Seconds;
    total.Server /= total.Seconds;
    total.Self /= total.Seconds;
  }
  if (coreSeconds > 0) total.Core = coreBusy / coreSeconds;
  return total;
}

// Two processes of which at most one runs: the other is stopped (SIGSTOP) until its turn.
// Both run again when this ends, however it ends: a stopped process would not act on the
// SIGTERM that ends it until continued.
class Turns {
 public:
  Turns(pid_t first, pid_t second) : first_(first), second_(second) {}
  ~Turns() {
    kill(first_, SIGCONT);
    kill(second_, SIGCONT);
  }
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  void Run(pid_t pid) {
    kill(pid == first_ ? second_ : first_, SIGSTOP);
    kill(pid, SIGCONT);
  }

 private:
  pid_t first_;
  pid_t second_;
};

// A process stopped (SIGSTOP) for as long as this lives, so that it takes no share of the core.
class Paused {
 public:
  explicit Paused(pid_t pid) : pid_(pid) { kill(pid_, SIGSTOP); }
  ~Paused() { kill(pid_, SIGCONT); }
  Paused(const Paused&) = delete;
  Paused& operator=(const Paused&) = delete;

 private:
  pid_t pid_;
};

// Whether a child of ours has ended, leaving it for its owner to reap: until reaped, a
// process that ended reads in /proc as one that uses no CPU at all.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// One condition (pointer still, or sweeping) measured in rounds, each a window of the program
// and one of the floor, the other stopped meanwhile; each side gets the given seconds in all.
struct Phase {
  std::vector<Window> Program;
  std::vector<Window> Floor;
};

Phase MeasureInTurns(pid_t program, pid_t floor, pid_t server, std::optional<int> core, double seconds) {
  const int rounds = std::max(2, static_cast<int>(std::lround(seconds / TurnSeconds)));
  Phase phase;
  Turns turns(program, floor);
  for (int round = 0; round < rounds; ++round) {
    // Every other round the floor goes first, so that a load rising or falling steadily
    // through the phase weighs on both sides alike.
    for (int turn = 0; turn < 2; ++turn) {
      const bool programsTurn = (round + turn) % 2 == 0;
      const pid_t pid = programsTurn ? program : floor;
      turns.Run(pid);
      std::this_thread::sleep_for(Settle);
      (programsTurn ? phase.Program : phase.Floor).push_back(Measure(pid, server, core, seconds / rounds));
      if (Ended(program)) throw std::runtime_error("the program ended while it was measured");
      if (Ended(floor)) throw std::runtime_error("the floor ended while it was measured");
    }
  }
  return phase;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's CPU over the floor's in each round.
std::vector<double> RoundRatios(const Phase& phase) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < phase.Program.size(); ++i)
    ratios.push_back(phase.Floor[i].Program > 0 ? phase.Program[i].Program / phase.Floor[i].Program : 0);
  return ratios;
}

// The phase's ratio: the median of its rounds'. A burst of load from elsewhere on a shared
// machine falls on one window, the program's or the floor's, and moves that round's ratio
// alone; pooled over the rounds, one such burst moved the whole phase's figure by up to a fifth.
double PhaseRatio(const Phase& phase) { return Median(RoundRatios(phase)); }

// Each round's ratio, their range, and the ratio pooled over all rounds (all of the program's
// CPU over all of the floor's): how far one round strays from the next is what the noise of
// the machine does to the ratio.
void PrintRounds(const Phase& phase, const char* what = "tintscope/floor") {
  const std::vector<double> ratios = RoundRatios(phase);
  std::printf("  %zu rounds of %.1f s a side, %s in each:", ratios.size(), phase.Program[0].Seconds, what);
  for (double ratio : ratios) std::printf(" %.2f", ratio);
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf(" (%.2f to %.2f; median %.2f, pooled %.2f)\n", *low, *high, Median(ratios),
              Total(phase.Program).Program / Total(phase.Floor).Program);
}

// The program with its inspector open against the program without it, both moving over the
// same gradient, in turns: what a moving tick costs with the inspector. On a screen of their
// own, wide enough for the inspector beside the main window, clear of the gradient.
double MeasureInspector(const Options& options, std::optional<int> core) {
  test::XvfbServer server(1600, 1000, 24);
  test::XScreen screen(server.DisplayName());
  PaintGradient(screen, GradientSize);
  screen.MovePointer(RestAt, RestAt);
  const ProgramLaunch closed(options.Program, server.DisplayName(), options.Log);
  const ProgramLaunch open(options.Program, server.DisplayName(), options.Log, std::vector<std::string>{"--inspector"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Phase phase;
  {
    PointerSweep sweep(server.DisplayName(), SweepFirst, SweepLast, StepsPerSecond);
    phase = MeasureInTurns(open.Pid(), closed.Pid(), server.Pid(), core, options.Seconds);
  }
  const double ratio = PhaseRatio(phase);
  std::printf("inspector open, pointer moving: tintscope --inspector %5.2f%% of a core, %4.0f wakeups/s; without it"
              " %5.2f%%; %.2fx   target <= %.1fx: %s\n",
              Total(phase.Program).Program, Total(phase.Program).ProgramWakeups, Total(phase.Floor).Program, ratio,
              InspectorTarget, Verdict(ratio, InspectorTarget));
  PrintRounds(phase, "open/closed");
  // The X server enlarges the magnified view for the program: its share is said beside.
  std::printf("  the X server meanwhile: %.2f%% of a core with the inspector open, %.2f%% without it\n",
              Total(phase.Program).Server, Total(phase.Floor).Server);
  PrintLoad(Total(phase.Program));
  std::printf("  (the inspector as it opens: 8x, a sample of 1, no reference; its forms and the magnified square"
              " change at every tick)\n");
  return ratio;
}

int Run(const Options& options) {
  const std::optional<int> core = PinnedCore();
  if (options.InspectorOnly) {
    std::printf("inspector open/closed moving ratio: %.2f\n", MeasureInspector(options, core));
    return 0;
  }
  test::XvfbServer server(640, 480, 24);
  test::XScreen screen(server.DisplayName());
  PaintGradient(screen, GradientSize);
  screen.MovePointer(RestAt, RestAt);

  if (core)
    std::printf("Xvfb %s, the program and this benchmark all pinned to core %d; %.0f s a side still and moving\n",
                server.DisplayName().c_str(), *core, options.Seconds);
  else
    std::printf("Xvfb %s, not pinned to one core (run under taskset -c N); %.0f s a side still and moving\n",
                server.DisplayName().c_str(), options.Seconds);

  // The server's share of the sweep itself, measured alone before anything else runs.
  Window sweepAlone;
  {
    PointerSweep sweep(server.DisplayName(), SweepFirst, SweepLast, StepsPerSecond);
    sweepAlone = Measure(0, server.Pid(), core, std::min(10.0, options.Seconds));
  }
  screen.MovePointer(RestAt, RestAt);

  // Start-up, several times, taking turns with xterm and the bare Qt window started the same
  // way: the first start also pays for cold caches. The program's last start stays up for the
  // rest.
  std::vector<double> filled;
  std::vector<double> mapped;
  std::vector<double> cpu;
  std::vector<double> reference;
  std::vector<double> referenceCpu;
  std::vector<double> qtReference;
  std::vector<double> qtReferenceCpu;
  // A reference program, when given, timed until its window is mapped and then ended.
  const auto startReference = [&](const std::string& path, const std::string& title, std::vector<double>& whenMapped,
                                  std::vector<double>& cpuWhenMapped) {
    if (path.empty()) return;
    const ProgramLaunch launch(path, server.DisplayName(), options.Log, title);
    whenMapped.push_back(launch.MappedMilliseconds());
    cpuWhenMapped.push_back(launch.FilledCpuMilliseconds());
  };
  std::unique_ptr<ProgramLaunch> program;
  for (int i = 0; i < options.Starts; ++i) {
    startReference(options.Reference, "xterm", reference, referenceCpu);
    startReference(options.QtReference, TINTSCOPE_QT_REFERENCE_TITLE, qtReference, qtReferenceCpu);
    program.reset();
    program = std::make_unique<ProgramLaunch>(options.Program, server.DisplayName(), options.Log);
    filled.push_back(program->FilledMilliseconds());
    mapped.push_back(program->MappedMilliseconds());
    cpu.push_back(program->FilledCpuMilliseconds());
  }
  const ProcessMemory afterStart = ReadProcessMemory(program->Pid());
  const double startup = Median(filled);
  if (reference.empty()) {
    std::printf("start-up: median %.0f ms of %d starts   (no xterm to compare with: install it for the target)\n",
                startup, options.Starts);
  } else {
    const double xterm = Median(reference);
    std::printf("start-up: median %.0f ms of %d starts; xterm %.0f ms, %.2fx   target <= %.1fx xterm: %s\n", startup,
                options.Starts, xterm, startup / xterm, StartupTarget, Verdict(startup / xterm, StartupTarget));
  }
  std::printf("  from exec until the window is mapped and its swatch on screen shows the pixel under the pointer\n");
  std::printf("  (xterm: until its window is mapped)\n");
  std::printf("  filled, in order:");
  for (double ms : filled) std::printf(" %.0f", ms);
  std::printf(" ms; mapped, in order:");
  for (double ms : mapped) std::printf(" %.0f", ms);
  std::printf(" ms\n  xterm mapped, in order:");
  for (double ms : reference) std::printf(" %.0f", ms);
  std::printf(" ms\n  CPU time the program had used when filled:");
  for (double ms : cpu) std::printf(" %.0f", ms);
  std::printf(" ms; xterm when mapped:");
  for (double ms : referenceCpu) std::printf(" %.0f", ms);
  std::printf(" ms\n");
  // What Qt costs before the program does anything of its own: the program's start-up can come
  // no nearer xterm's than this.
  if (!qtReference.empty()) {
    const double qt = Median(qtReference);
    std::printf("  a bare Qt window (one label, Qt's defaults) until mapped: median %.0f ms", qt);
    if (!reference.empty()) std::printf(", %.2fx xterm", qt / Median(reference));
    std::printf("; the program takes %.0f ms more\n  Qt window mapped, in order:", startup - qt);
    for (double ms : qtReference) std::printf(" %.0f", ms);
    std::printf(" ms; CPU when mapped:");
    for (double ms : qtReferenceCpu) std::printf(" %.0f", ms);
    std::printf(" ms\n");
  }
  PrintMemory("after start:", afterStart);

  // The floor, the cheapest possible 10 ms tick on the machine as loaded now, in its own
  // process beside the program. The two take turns rather than run together: together they
  // share their wake-ups and the floor reads far too low. Measured alone before and after
  // the program instead, it read a load that had changed by the time the program ran.
  FloorPoller poller(server.DisplayName());
  // Let the start-up's last work settle before the still windows.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const Phase stillPhase = MeasureInTurns(program->Pid(), poller.Pid(), server.Pid(), core, options.Seconds);
  // What Qt's event loop alone costs around the same reads, measured the same way.
  std::optional<Phase> tickerPhase;
  if (!options.QtTicker.empty()) {
    const Paused paused(program->Pid());  // the program waits meanwhile, as the floor did in its turns
    const ProgramLaunch ticker(options.QtTicker, server.DisplayName(), options.Log, ProgramLaunch::NoWindow{});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    tickerPhase = MeasureInTurns(ticker.Pid(), poller.Pid(), server.Pid(), core, options.Seconds);
  }

  Phase movingPhase;
  double stepsPerSecond = 0;
  {
    // The floor's windows too read a moving pointer, and share the sweep's wake-ups of the
    // core, which make every tick on it a little cheaper.
    PointerSweep sweep(server.DisplayName(), SweepFirst, SweepLast, StepsPerSecond);
    movingPhase = MeasureInTurns(program->Pid(), poller.Pid(), server.Pid(), core, options.Seconds);
    stepsPerSecond = sweep.Stop();
  }
  const ProcessMemory atEnd = ReadProcessMemory(program->Pid());
  const Window still = Total(stillPhase.Program);
  const Window stillFloor = Total(stillPhase.Floor);
  const Window moving = Total(movingPhase.Program);
  const Window movingFloor = Total(movingPhase.Floor);

  std::printf("the floor, a bare xcb client reading pointer and pixel every 10 ms, in turns with the program:"
              " %.2f%% of a core with the pointer still, %.2f%% moving, %.0f wakeups/s; Xvfb %.2f%% still,"
              " %.2f%% moving\n",
              stillFloor.Program, movingFloor.Program, stillFloor.ProgramWakeups, stillFloor.Server,
              movingFloor.Server);
  std::vector<Window> floorWindows = stillPhase.Floor;
  floorWindows.insert(floorWindows.end(), movingPhase.Floor.begin(), movingPhase.Floor.end());
  PrintLoad(Total(floorWindows));
  const double stillRatio = PhaseRatio(stillPhase);
  const double movingRatio = PhaseRatio(movingPhase);
  std::printf("pointer still:  tintscope %5.2f%% of a core, %4.0f wakeups/s; Xvfb %5.2f%%; %.2fx the floor"
              "   target <= %.1fx: %s\n",
              still.Program, still.ProgramWakeups, still.Server, stillRatio, StillTarget,
              Verdict(stillRatio, StillTarget));
  PrintRounds(stillPhase);
  PrintLoad(still);
  if (tickerPhase) {
    const double tickerRatio = PhaseRatio(*tickerPhase);
    std::printf("  a bare Qt timer making the floor's reads (QCoreApplication, a precise 10 ms timer): %.2f%% of a"
                " core, %.2fx the floor; the program %.2fx it\n",
                Total(tickerPhase->Program).Program, tickerRatio, stillRatio / tickerRatio);
    PrintRounds(*tickerPhase, "Qt timer/floor");
  }
  std::printf("pointer moving: tintscope %5.2f%% of a core, %4.0f wakeups/s; Xvfb %5.2f%%; %.2fx the floor"
              "   target <= %.1fx: %s\n",
              moving.Program, moving.ProgramWakeups, moving.Server, movingRatio, MovingTarget,
              Verdict(movingRatio, MovingTarget));
  PrintRounds(movingPhase);
  std::printf("  the pointer swept the gradient at %.0f steps/s; Xvfb with that sweep alone, no program: %.2f%%\n",
              stepsPerSecond, sweepAlone.Server);
  PrintLoad(moving);
  PrintMemory("at the end:", atEnd);
  program.reset();
  double inspectorRatio = 0;
  {
    const Paused idle(poller.Pid());  // its reads of the other server would load the core
    inspectorRatio = MeasureInspector(options, core);
  }
  std::printf("inspector open/closed moving ratio: %.2f\n", inspectorRatio);
  std::printf("still/floor ratio: %.2f\nmoving/floor ratio: %.2f\n", stillRatio, movingRatio);
  return 0;
}

}  // namespace
}  // namespace tintscope::bench

int main(int argc, char* argv[]) {
  tintscope::bench::Options options;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--reference="))
      options.Reference = arg.substr(12);
    else if (arg.starts_with("--qt-reference="))
      options.QtReference = arg.substr(15);
    else if (arg.starts_with("--qt-ticker="))
      options.QtTicker = arg.substr(12);
    else if (arg.starts_with("--seconds="))
      options.Seconds = std::stod(arg.substr(10));
    else if (arg == "--inspector-only")
      options.InspectorOnly = true;
    else if (arg.starts_with("--starts="))
      options.Starts = std::max(1, std::stoi(arg.substr(9)));
    else
      plain.push_back(arg);
  }
  if (plain.size() != 2) {
    std::fprintf(stderr,
                 "usage: program_bench PROGRAM LOG [--reference=XTERM] [--qt-reference=WINDOW]"
                 " [--qt-ticker=TICKER] [--seconds=N] [--starts=N] [--inspector-only]\n");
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
