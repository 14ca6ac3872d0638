// The Windows program under Wine against the least a Windows picker can do there: a bare Win32
// program (win32_bare_ticker) reading the pointer and one pixel every 10 ms through the same
// calls, on the same Wine and the same Xvfb. Wine's own cost is large, so the program is read
// against that floor rather than against anything on Linux.
//
// Usage: wine_program_bench PROGRAM BARE [--seconds=N] [--rounds=N] [--before=PROGRAM]
// Still pointer, then a pointer sweeping a gradient: in each, the two take turns, the program
// first, N rounds (3 unless told) of one turn each, every turn N seconds (30 unless told); with
// --before, another build of the program takes its turn after the program's in each round, and
// is read against the bare program the same way, for a change's figures before and after. A
// turn starts its program afresh, lets its start-up settle, measures, and ends it; one at a time,
// so that neither's windows or timers weigh on the other. What a turn counts is the CPU time
// (utime + stime, from /proc) of the program's process and of the Wine server, which does much of
// a Windows program's work under Wine. It prints each turn, each side's mean, the ratio (the
// median of the rounds' ratios) beside its target, and fails only when it cannot measure.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Gradient.h"
#include "PointerSweep.h"
#include "ProcessUsage.h"
#include "WineSession.h"
#include "XObserver.h"
#include "XvfbServer.h"

namespace tintscope::bench {
namespace {

using namespace std::chrono_literals;

// The gradient's diagonal, clear of both windows at (327, 107); the pointer rests inside it.
constexpr int GradientSize = 300;
constexpr int SweepFirst = 10;
constexpr int SweepLast = 290;
constexpr int RestAt = 150;
constexpr int StepsPerSecond = 250;  // every 10 ms tick finds the pointer on a new pixel

// From the window's showing until the turn's window: start-up's last work done, and the
// program's pointer at rest long enough for it to rest too.
constexpr auto Settle = 3s;

constexpr double StillTarget = 1.2;   // x the bare program
constexpr double MovingTarget = 1.3;  // x the bare program

struct Options {
  std::string Program;
  std::string Bare;
  std::string Before;  // another build of the program, or none
  double Seconds = 30;
  int Rounds = 3;
};

struct Side {
  const char* Name;
  std::string Exe;
  std::string Title;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of name in a process's environment, empty when unset or unreadable.
std::string EnvironmentOf(pid_t pid, const std::string& name) {
  const std::string environment = ReadWhole("/proc/" + std::to_string(pid) + "/environ");
  std::istringstream entries(environment);
  for (std::string entry; std::getline(entries, entry, '\0');)
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
  return {};
}

// The Wine server of the prefix that process runs in.
pid_t WineServerOf(pid_t program) {
  const std::string prefix = EnvironmentOf(program, "WINEPREFIX");
  if (prefix.empty()) throw std::runtime_error("the program runs with no WINEPREFIX");
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::string command = ReadWhole(entry.path().string() + "/comm");
    if (!command.empty() && command.back() == '\n') command.pop_back();
    if (command.rfind("wineserver", 0) == 0 && EnvironmentOf(pid, "WINEPREFIX") == prefix) return pid;
  }
  throw std::runtime_error("no Wine server for " + prefix);
}

struct Turn {
  double Seconds = 0;
  double Program = 0;  // % of one core
  double Server = 0;   // % of one core
  double Total() const { return Program + Server; }
};

// One turn: the side's program started, settled, measured and ended.
Turn RunTurn(test::WineSession& wine, test::XObserver& observer, const Side& side, double seconds) {
  const std::unique_ptr<test::WineProgram> program = wine.Start({side.Exe});
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!observer.WindowOf(program->Pid(), side.Title)) {
    if (program->WaitForExit(0ms)) throw std::runtime_error(side.Exe + " ended before its window showed");
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(side.Exe + " showed no window");
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(Settle);
  const pid_t server = WineServerOf(program->Pid());

  const auto start = std::chrono::steady_clock::now();
  const ProcessUsage programBefore = ReadProcessUsage(program->Pid()), serverBefore = ReadProcessUsage(server);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const ProcessUsage programAfter = ReadProcessUsage(program->Pid()), serverAfter = ReadProcessUsage(server);
  Turn turn;
  turn.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  turn.Program = 100 * (programAfter.CpuSeconds - programBefore.CpuSeconds) / turn.Seconds;
  turn.Server = 100 * (serverAfter.CpuSeconds - serverBefore.CpuSeconds) / turn.Seconds;
  if (program->WaitForExit(0ms)) throw std::runtime_error(side.Exe + " ended while it was measured");
  program->Close(0s);
  // The server's share of the ending goes before the next turn's.
  std::this_thread::sleep_for(1s);
  return turn;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Mean(const std::vector<Turn>& turns, double (*figure)(const Turn&)) {
  double sum = 0;
  for (const Turn& t : turns) sum += figure(t);
  return turns.empty() ? 0 : sum / static_cast<double>(turns.size());
}

// One condition: rounds of a turn of the program (and of the build before, if any), then one of
// the bare program. Returns the median of the rounds' ratios.
double MeasureCondition(const char* condition, test::WineSession& wine, test::XObserver& observer, const Side& program,
                        const Side* before, const Side& bare, const Options& options, double target) {
  std::vector<const Side*> sides{&program};
  if (before) sides.push_back(before);
  sides.push_back(&bare);
  std::vector<std::vector<Turn>> turns(sides.size());  // by side
  std::vector<double> ratios, beforeRatios;
  for (int round = 0; round < options.Rounds; ++round) {
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const Turn turn = RunTurn(wine, observer, *sides[i], options.Seconds);
      std::printf("  %-8s %-9s %5.2f%% of a core (process %5.2f%%, wineserver %5.2f%%) over %.1f s\n", condition,
                  sides[i]->Name, turn.Total(), turn.Program, turn.Server, turn.Seconds);
      std::fflush(stdout);
      turns[i].push_back(turn);
    }
    const double bareTotal = turns.back().back().Total();
    ratios.push_back(bareTotal > 0 ? turns.front().back().Total() / bareTotal : 0);
    if (before) beforeRatios.push_back(bareTotal > 0 ? turns[1].back().Total() / bareTotal : 0);
  }
  const double ratio = Median(ratios);
  const auto total = [](const Turn& t) { return t.Total(); };
  const auto process = [](const Turn& t) { return t.Program; };
  const auto server = [](const Turn& t) { return t.Server; };
  std::printf("pointer %s:", condition);
  for (std::size_t i = 0; i < sides.size(); ++i)
    std::printf("%s %s %.2f%% of a core (process %.2f%%, wineserver %.2f%%)", i ? ";" : "", sides[i]->Name,
                Mean(turns[i], total), Mean(turns[i], process), Mean(turns[i], server));
  std::printf("\n");
  if (before) {
    std::printf("  before's rounds' ratios:");
    for (double r : beforeRatios) std::printf(" %.2f", r);
    std::printf("\n%s/bare ratio before: %.2f\n", condition, Median(beforeRatios));
  }
  std::printf("  rounds' ratios:");
  for (double r : ratios) std::printf(" %.2f", r);
  std::printf("\n%s/bare ratio: %.2f   target <= %.1fx: %s\n", condition, ratio, target,
              ratio <= target ? "met" : "MISSED");
  std::fflush(stdout);
  return ratio;
}

int Run(const Options& options) {
  test::XvfbServer server(1024, 768, 24);
  test::XObserver observer(server.DisplayName());
  PaintGradient(observer, GradientSize);
  observer.MovePointer(RestAt, RestAt);

  test::WineSession wine(server.DisplayName());
  wine.PrepareForWindows();
  // A Wine process that waits on its input all along: the server and Wine's services stay up
  // between turns, as they do on a desktop where other programs run, instead of each turn's
  // start paying for them again.
  const std::unique_ptr<test::WineProgram> keeper = wine.Start({"cmd"});

  const Side program{"tintscope", options.Program, "Tintscope v1.0"};
  const Side before{"before", options.Before, "Tintscope v1.0"};
  const Side* const beforeSide = options.Before.empty() ? nullptr : &before;
  const Side bare{"bare", options.Bare, "Win32 bare ticker"};
  std::printf("Xvfb %s under Wine; %d rounds of a %.0f s turn a side, still and moving\n", server.DisplayName().c_str(),
              options.Rounds, options.Seconds);
  // Wine's first start in a prefix sets it up: once each, unmeasured.
  RunTurn(wine, observer, program, 1);
  if (beforeSide) RunTurn(wine, observer, before, 1);
  RunTurn(wine, observer, bare, 1);

  MeasureCondition("still", wine, observer, program, beforeSide, bare, options, StillTarget);
  observer.MovePointer(RestAt, RestAt);
  double stepsPerSecond = 0;
  {
    PointerSweep sweep(server.DisplayName(), SweepFirst, SweepLast, StepsPerSecond);
    MeasureCondition("moving", wine, observer, program, beforeSide, bare, options, MovingTarget);
    stepsPerSecond = sweep.Stop();
  }
  std::printf("  the pointer moved %.0f steps/s while moving\n", stepsPerSecond);
  return 0;
}

}  // namespace
}  // namespace tintscope::bench

int main(int argc, char* argv[]) {
  using tintscope::bench::Options;
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--seconds=", 0) == 0)
      options.Seconds = std::stod(arg.substr(10));
    else if (arg.rfind("--rounds=", 0) == 0)
      options.Rounds = std::stoi(arg.substr(9));
    else if (arg.rfind("--before=", 0) == 0)
      options.Before = arg.substr(9);
    else
      positional.push_back(arg);
  }
  if (positional.size() != 2 || options.Seconds <= 0 || options.Rounds < 1) {
    std::fprintf(stderr, "usage: wine_program_bench PROGRAM BARE [--seconds=N] [--rounds=N] [--before=PROGRAM]\n");
    return 2;
  }
  options.Program = positional[0];
  options.Bare = positional[1];
  try {
    return tintscope::bench::Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wine_program_bench: %s\n", e.what());
    return 1;
  }
}
