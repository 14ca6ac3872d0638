// A Windows program that reads the screen through the platform's screen source and answers
// one line for each command it is sent on standard input, so a test on the Linux side can
// paint the screen and move the pointer between reads:
//   read          "X Y COLOR": one whole ReadScreenPixel (cursor, context, pixel, release)
//   pixel X Y [N] "COLOR": one pixel through a context of its own, wherever the cursor is;
//                 N times over (context, pixel, release), answering the last
//   region L T W H [N] "COLOR COLOR ...": the W x H rectangle at (L, T), row by row, through a
//                 context of its own; N times over, answering the last
//   resolve VALUE "COLOR": ResolveColor(VALUE)
//   profile X Y   "MONITOR|SOURCE|DESCRIPTION|srgb or converts|PROBLEM": the profile Windows
//                 gives the monitor holding (X, Y) (Win32DisplayProfiles, read afresh)
//   srgb X Y      "COLOR": the pixel at (X, Y) as sRGB, through that profile
//   associate PATH  "ok": installs the profile file and associates it with the first monitor,
//                 as Windows' colour management does it (InstallColorProfileW,
//                 AssociateColorProfileWithDeviceW); "failed: ..." otherwise
//   disassociate PATH  "ok": undoes that
// COLOR is the 32-bit value in eight upper-case hex digits. A read that finds no desktop
// context answers "no context".
// It also answers what Windows itself says about a program, for the tests of the whole program:
//   window TITLE  "X Y W H STYLES": the client area, on the screen, of the top-level window
//                 titled TITLE, and which of sysmenu, minimize, maximize and sizing its style
//                 has; "none" when there is no such window
//   version PATH  "FILEVERSION PRODUCTVERSION PRODUCTNAME" from the file's version information
//   icons PATH    how many icons the file carries
//   dpi PATH      the DPI awareness the file's manifest gives the program as Windows reads it
//                 (its dpiAwareness setting), "none" without one, "no manifest"
//   owner TITLE   the title of the window that owns the visible top-level window titled TITLE
//                 that has an owner (GW_OWNER), "unowned" when every such window has none,
//                 "none" when there is no such window
//   children TITLE how many child windows the top-level window titled TITLE has (its controls
//                 are drawn in its own client area, not in windows of their own); "none" when
//                 there is no such window
//   move X Y TITLE moves the top-level window titled TITLE, frame and all, to (X, Y): "moved"
// And how the platform's tick timer (TickTimer.h) ticks on the probe's own message loop:
//   ticks INTERVAL FOR  "N MEDIAN": the ticks of a timer at INTERVAL ms within FOR ms, and the
//                 median time between two, in microseconds
//   stop INTERVAL N "N": the ticks of a timer stopped in its own Nth tick, which first sleeps
//                 until the next one waits, counted over 20 intervals more
//   start INTERVAL  "started" or "refused"

#include <windows.h>

#include <icm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PixelReadout.h"
#include "TickTimer.h"
#include "ProfileConversion.h"
#include "Win32DisplayProfiles.h"
#include "PlatformScreenSource.h"
#include "ReadScreenPixel.h"

namespace {

using namespace tintscope;

std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::string Sample(const ScreenSample& sample) {
  return std::to_string(sample.Position.X) + " " + std::to_string(sample.Position.Y) + " " +
         Hex(static_cast<std::uint32_t>(sample.Color));
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return wide;
}

std::string WindowClientArea(const std::string& title) {
  const HWND window = FindWindowW(nullptr, Wide(title).c_str());
  if (!window) return "none";
  RECT client{};
  POINT origin{0, 0};
  GetClientRect(window, &client);
  ClientToScreen(window, &origin);
  std::string answer = std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
                       std::to_string(client.right) + " " + std::to_string(client.bottom);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  for (const auto& [bit, name] : {std::pair{WS_SYSMENU, "sysmenu"}, {WS_MINIMIZEBOX, "minimize"},
                                  {WS_MAXIMIZEBOX, "maximize"}, {WS_THICKFRAME, "sizing"}})
    if (style & bit) answer += std::string(" ") + name;
  return answer;
}

std::string WindowTitle(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, static_cast<int>(std::size(title)));
  char narrow[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, title, -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

std::string OwnerOf(const std::string& title) {
  struct Search {
    std::string title;
    std::string answer = "none";
  } search{title};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (!IsWindowVisible(window) || WindowTitle(window) != s.title) return TRUE;
        if (const HWND owner = GetWindow(window, GW_OWNER)) {
          s.answer = WindowTitle(owner);
          return FALSE;
        }
        s.answer = "unowned";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.answer;
}

std::string ChildCount(const std::string& title) {
  const HWND window = FindWindowW(nullptr, Wide(title).c_str());
  if (!window) return "none";
  int count = 0;
  EnumChildWindows(
      window,
      [](HWND, LPARAM data) -> BOOL {
        ++*reinterpret_cast<int*>(data);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return std::to_string(count);
}

std::string VersionInfo(const std::string& path) {
  const std::wstring file = Wide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return "no version information";
  std::string data(size, '\0');
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return "no version information";
  std::string answer;
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"ProductName"}) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
      return "version information without a value";
    char narrow[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, value, -1, narrow, sizeof narrow, nullptr, nullptr);
    if (!answer.empty()) answer += ' ';
    answer += narrow;
  }
  return answer;
}

std::string ManifestDpiAwareness(const std::string& path) {
  const std::wstring file = Wide(path);
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = file.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  const HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) return "no manifest";
  wchar_t value[128] = {};
  SIZE_T written = 0;
  const BOOL found = QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                          L"dpiAwareness", value, std::size(value), &written);
  ReleaseActCtx(context);
  if (!found) return "none";
  char narrow[256] = {};
  WideCharToMultiByte(CP_UTF8, 0, value, -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

// Runs the thread's message loop for that many milliseconds.
void RunMessages(double milliseconds) {
  LARGE_INTEGER frequency, now, start;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (;;) {
    QueryPerformanceCounter(&now);
    const double left = milliseconds - 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
  }
}

struct TickLog {
  std::vector<LONGLONG> times;  // performance counter at each tick
  std::uintptr_t timer = 0;
  std::size_t stopAt = 0;       // the tick that stops the timer, or 0
  DWORD sleepFirst = 0;         // milliseconds that tick sleeps before it stops the timer
};

void LogTick(void* context) {
  auto& log = *static_cast<TickLog*>(context);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  log.times.push_back(now.QuadPart);
  if (log.times.size() == log.stopAt) {
    Sleep(log.sleepFirst);
    StopTickTimer(log.timer);
  }
}

std::string Ticks(std::uint32_t interval, double milliseconds) {
  TickLog log;
  log.timer = StartTickTimer(interval, LogTick, &log);
  if (log.timer == 0) return "refused";
  RunMessages(milliseconds);
  StopTickTimer(log.timer);
  std::vector<double> gaps;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (std::size_t i = 1; i < log.times.size(); ++i)
    gaps.push_back(1e6 * static_cast<double>(log.times[i] - log.times[i - 1]) / static_cast<double>(frequency.QuadPart));
  std::sort(gaps.begin(), gaps.end());
  const long median = gaps.empty() ? -1 : std::lround(gaps[gaps.size() / 2]);
  return std::to_string(log.times.size()) + " " + std::to_string(median);
}

std::string StoppedInItsTick(std::uint32_t interval, std::size_t stopAt) {
  TickLog log;
  log.stopAt = stopAt;
  log.sleepFirst = 3 * interval;
  log.timer = StartTickTimer(interval, LogTick, &log);
  if (log.timer == 0) return "refused";
  RunMessages(interval * (static_cast<double>(stopAt) + 20) + log.sleepFirst);
  StopTickTimer(log.timer);  // (already stopped: nothing to do)
  return std::to_string(log.times.size());
}

std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words >> std::ws, rest);
  return rest;
}

std::string Answer(ScreenSource& source, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  try {
    if (command == "read") return Sample(ReadScreenPixel(source));
    if (command == "pixel") {
      std::int32_t x = 0, y = 0;
      long times = 1;
      words >> x >> y >> times;
      TColor color = 0;
      for (long i = 0; i < times; ++i) {
        const DesktopContext context = source.GetDesktopContext();
        if (context == 0) return "no context after " + std::to_string(i) + " reads";
        color = source.GetPixel(context, x, y);
        source.ReleaseDesktopContext(context);
      }
      return Hex(static_cast<std::uint32_t>(color));
    }
    if (command == "region") {
      std::int32_t left = 0, top = 0, width = 0, height = 0;
      long times = 1;
      words >> left >> top >> width >> height >> times;
      std::vector<TColor> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (long i = 0; i < times; ++i) {
        const DesktopContext context = source.GetDesktopContext();
        if (context == 0) return "no context after " + std::to_string(i) + " reads";
        source.GetPixels(context, left, top, width, height, pixels);
        source.ReleaseDesktopContext(context);
      }
      std::string answer;
      for (const TColor color : pixels) {
        if (!answer.empty()) answer += ' ';
        answer += Hex(static_cast<std::uint32_t>(color));
      }
      return answer;
    }
    if (command == "window") return WindowClientArea(Rest(words));
    if (command == "version") return VersionInfo(Rest(words));
    if (command == "dpi") return ManifestDpiAwareness(Rest(words));
    if (command == "owner") return OwnerOf(Rest(words));
    if (command == "children") return ChildCount(Rest(words));
    if (command == "move") {
      // The title last, as it may hold spaces.
      int x = 0, y = 0;
      words >> x >> y;
      const HWND window = FindWindowW(nullptr, Wide(Rest(words)).c_str());
      if (!window) return "none";
      return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? "moved" : "not moved";
    }
    if (command == "icons") return std::to_string(ExtractIconExW(Wide(Rest(words)).c_str(), -1, nullptr, nullptr, 0));
    if (command == "profile" || command == "srgb") {
      std::int32_t x = 0, y = 0;
      words >> x >> y;
      // Afresh for each question: the test changes the association between them.
      Win32DisplayProfiles profiles([](const DisplayProfile& profile) { std::cerr << profile.Problem << std::endl; });
      const auto profile = profiles.ProfileAt({x, y});
      if (command == "profile")
        return profile->Monitor + "|" + profile->Source + "|" + profile->Description + "|" +
               (profile->Conversion->IsIdentity() ? "srgb" : "converts") + "|" + profile->Problem;
      const DesktopContext context = source.GetDesktopContext();
      if (context == 0) return "no context";
      const TColor pixel = source.GetPixel(context, x, y);
      source.ReleaseDesktopContext(context);
      return Hex(static_cast<std::uint32_t>(ToSrgbPixel(*profile->Conversion, pixel)));
    }
    if (command == "associate" || command == "disassociate") {
      const std::wstring path = Wide(Rest(words));
      const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
      DISPLAY_DEVICEW monitor{};
      monitor.cb = sizeof monitor;
      if (!EnumDisplayDevicesW(L"\\\\.\\DISPLAY1", 0, &monitor, 0)) return "failed: no monitor";
      if (command == "associate") {
        if (!InstallColorProfileW(nullptr, path.c_str())) return "failed: InstallColorProfileW " + std::to_string(GetLastError());
        if (!AssociateColorProfileWithDeviceW(nullptr, name.c_str(), monitor.DeviceName))
          return "failed: AssociateColorProfileWithDeviceW " + std::to_string(GetLastError());
        return "ok";
      }
      if (!DisassociateColorProfileFromDeviceW(nullptr, name.c_str(), monitor.DeviceName))
        return "failed: DisassociateColorProfileFromDeviceW " + std::to_string(GetLastError());
      return "ok";
    }
    if (command == "ticks" || command == "stop" || command == "start") {
      std::uint32_t interval = 0;
      double count = 0;
      words >> interval >> count;
      if (command == "ticks") return Ticks(interval, count);
      if (command == "stop") return StoppedInItsTick(interval, static_cast<std::size_t>(count));
      const std::uintptr_t timer = StartTickTimer(interval, LogTick, nullptr);
      StopTickTimer(timer);
      return timer != 0 ? "started" : "refused";
    }
    if (command == "resolve") {
      TColor value = 0;
      words >> value;
      return Hex(ResolveColor(value));
    }
  } catch (const ScreenReadError&) {
    return "no context";
  }
  return "unknown command: " + line;
}

}  // namespace

int main() {
  const std::unique_ptr<ScreenSource> source = CreatePlatformScreenSource();
  for (std::string line; std::getline(std::cin, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << Answer(*source, line) << std::endl;
  }
  return 0;
}
