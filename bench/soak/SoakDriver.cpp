// Drives a running Tintscope for a long run and checks that it holds what it held early on:
// it moves the pointer and changes the screen's colours under it while counting the
// program's ticks at the X server, takes the program's holdings once warmed up and again at
// the end, and fails when memory grew by more than 1 MiB or any fd or X resource was not
// given back. scripts/run-soak starts the program and sets its interval first.
//
// Usage: soak_driver DISPLAY PID TICKS [WARMUP_TICKS] [TIME_LIMIT_SECONDS]

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "ProgramClients.h"
#include "RequestCounter.h"
#include "XScreen.h"

namespace {

using namespace tintscope;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t GetImage = 73;  // the one request a tick sends per pixel read
constexpr long MemorySlackKiB = 1024;

// Where the pointer roams: well below the program's window, which opens near the top left.
constexpr int AreaX = 100, AreaY = 350, AreaWidth = 600, AreaHeight = 300;

struct Rgb8 {
  std::uint8_t r, g, b;
};
// Named colours and arbitrary ones, so that the colour text switches between its two forms.
constexpr Rgb8 Colours[] = {{255, 0, 0},   {0, 255, 0},    {12, 34, 56},   {255, 255, 255}, {0, 0, 0},
                            {128, 128, 0}, {200, 50, 40},  {1, 2, 3},      {192, 192, 192}, {30, 144, 80},
                            {0, 0, 128},   {250, 251, 252}, {128, 0, 128}, {77, 66, 55}};
constexpr int ColourCount = sizeof Colours / sizeof Colours[0];

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DISPLAY PID TICKS [WARMUP_TICKS] [TIME_LIMIT_SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string display = argv[1];
  const auto pid = static_cast<pid_t>(std::atol(argv[2]));
  const std::uint64_t ticks = std::strtoull(argv[3], nullptr, 10);
  const std::uint64_t warmup = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 10000;
  const double limit = argc > 5 ? std::atof(argv[5]) : 1800;

  try {
    test::XScreen screen(display);
    xcb_connection_t* query = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(query)) throw std::runtime_error("cannot connect to " + display);

    const std::vector<std::uint32_t> clients = soak::ClientsOf(query, pid);
    std::printf("soak: program %d has %zu X connections; counting its GetImage requests\n", static_cast<int>(pid),
                clients.size());
    soak::RequestCounter counter(display, clients, GetImage);

    const Clock::time_point start = Clock::now();
    Clock::time_point earlyAt{};
    std::uint64_t earlyCount = 0;
    soak::Holdings early;
    bool warmedUp = false;
    for (long step = 0;; ++step) {
      // A new pair of colours every 40 ms, the pointer a new place every 4 ms.
      if (step % 10 == 0) {
        const Rgb8 left = Colours[(step / 10) % ColourCount], right = Colours[(step / 10 + 5) % ColourCount];
        screen.Fill(AreaX, AreaY, AreaWidth / 2, AreaHeight, left.r, left.g, left.b);
        screen.Fill(AreaX + AreaWidth / 2, AreaY, AreaWidth / 2, AreaHeight, right.r, right.g, right.b);
      }
      screen.MovePointer(AreaX + static_cast<int>(step * 37 % AreaWidth), AreaY + static_cast<int>(step * 53 % AreaHeight));
      std::this_thread::sleep_for(std::chrono::milliseconds(4));

      const std::uint64_t count = counter.Count();
      if (!warmedUp && count >= warmup) {
        warmedUp = true;
        earlyAt = Clock::now();
        earlyCount = count;
        early = soak::HoldingsOf(query, pid);
        std::printf("soak: early, after %llu ticks in %.1f s: %s\n", static_cast<unsigned long long>(count),
                    Seconds(earlyAt - start), soak::Describe(early).c_str());
        std::fflush(stdout);
        // The default 10 ms interval cannot go faster than this: more shows the short interval took.
        if (static_cast<double>(count) / Seconds(earlyAt - start) <= 100) {
          std::printf("soak: FAILED: %.0f ticks/s is no faster than the default interval\n",
                      static_cast<double>(count) / Seconds(earlyAt - start));
          return 1;
        }
      }
      if (warmedUp && count - earlyCount >= ticks) break;
      if (Seconds(Clock::now() - start) > limit) {
        std::printf("soak: FAILED: only %llu ticks in %.0f s\n", static_cast<unsigned long long>(count), limit);
        return 1;
      }
      if (step % 2500 == 0 && step > 0) {
        std::printf("soak: %llu ticks so far, %.0f s\n", static_cast<unsigned long long>(count), Seconds(Clock::now() - start));
        std::fflush(stdout);
      }
    }
    const Clock::time_point endAt = Clock::now();
    const std::uint64_t endCount = counter.Count();
    const soak::Holdings end = soak::HoldingsOf(query, pid);
    xcb_disconnect(query);

    const double between = Seconds(endAt - earlyAt);
    std::printf("soak: end, after %llu ticks in %.1f s: %s\n", static_cast<unsigned long long>(endCount),
                Seconds(endAt - start), soak::Describe(end).c_str());
    std::printf("soak: %llu ticks between the two readings, over %.1f s: %.0f ticks/s\n",
                static_cast<unsigned long long>(endCount - earlyCount), between,
                static_cast<double>(endCount - earlyCount) / between);

    bool held = true;
    if (end.residentKiB - early.residentKiB > MemorySlackKiB || early.residentKiB - end.residentKiB > MemorySlackKiB) {
      std::printf("soak: FAILED: resident memory went from %ld to %ld KiB\n", early.residentKiB, end.residentKiB);
      held = false;
    }
    // Fewer is no leak: Qt's pooled worker threads end, closing their eventfds, after 30 s
    // without work, which may come in the middle of the run.
    if (end.openFds > early.openFds) {
      std::printf("soak: FAILED: open fds went from %d to %d\n", early.openFds, end.openFds);
      held = false;
    }
    if (end.xResources != early.xResources || end.pixmapBytes != early.pixmapBytes) {
      std::printf("soak: FAILED: the X resources changed\n");
      held = false;
    }
    if (early.residentKiB <= 0 || early.openFds <= 0 || early.xResources.empty()) {
      std::printf("soak: FAILED: could not read the program's holdings\n");
      held = false;
    }
    std::printf(held ? "soak: passed\n" : "soak: failed\n");
    return held ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
    return 1;
  }
}
