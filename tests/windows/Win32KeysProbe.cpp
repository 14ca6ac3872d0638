// A Windows program that takes keys from any window and nudges the pointer through the
// platform's GlobalKeys and PointerNudge, answering one line for each command on standard
// input, so a test on the Linux side can press real keys while another program has the focus:
//   bind KEYS...      binds each combination ("Ctrl+Alt+Shift+C") as key1, key2, ...; answers
//                     "key1: ok; key2: another program holds ..." in that order
//   presses           "N M ...": how often each key has come since it was bound
//   foreground        the title of the window that has the focus, "none" without one
//   nudge DX DY       moves the pointer, then answers where it is: "X Y"
// The commands come from a thread that reads them and hands them to the main thread, whose
// message loop also brings the keys.

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GlobalKeys.h"
#include "PointerNudge.h"

namespace {

using namespace tintscope;

constexpr UINT Command = WM_APP + 1;

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
  return text;
}

struct Probe {
  std::unique_ptr<GlobalKeys> keys = CreateGlobalKeys();
  std::unique_ptr<PointerNudge> nudge = CreatePointerNudge();
  std::vector<int> presses;

  std::string Answer(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "bind") {
      std::vector<GlobalKey> bound;
      std::string text;
      std::string answer;
      while (words >> text) {
        const auto parsed = ParseKeyCombination(text);
        if (const auto* why = std::get_if<std::string>(&parsed)) return *why;
        const std::size_t index = bound.size();
        bound.push_back({"key" + std::to_string(index + 1), text, std::get<KeyCombination>(parsed),
                         [this, index] { ++presses[index]; }});
      }
      presses.assign(bound.size(), 0);
      keys->Bind(std::move(bound), [&answer](const std::string& id, const std::string& problem) {
        answer += (answer.empty() ? "" : "; ") + id + ": " + (problem.empty() ? "ok" : problem);
      });
      return answer;
    }
    if (command == "presses") {
      std::string answer;
      for (const int n : presses) answer += (answer.empty() ? "" : " ") + std::to_string(n);
      return answer;
    }
    if (command == "foreground") {
      const HWND window = GetForegroundWindow();
      if (!window) return "none";
      wchar_t title[256] = {};
      GetWindowTextW(window, title, 256);
      return Narrow(title);
    }
    if (command == "nudge") {
      int dx = 0, dy = 0;
      words >> dx >> dy;
      if (!nudge->Move(dx, dy)) return "not moved: " + nudge->Unavailable();
      POINT at{};
      GetCursorPos(&at);
      return std::to_string(at.x) + " " + std::to_string(at.y);
    }
    return "unknown command: " + line;
  }
};

}  // namespace

int main() {
  Probe probe;
  const DWORD mainThread = GetCurrentThreadId();
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue, before anyone posts
  std::thread reader([mainThread] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      PostThreadMessageW(mainThread, Command, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    }
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
  });
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && message.message == Command) {
      const std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(message.lParam));
      std::printf("%s\n", probe.Answer(*line).c_str());
      std::fflush(stdout);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  reader.join();
  return 0;
}
