#pragma once
// A Windows console program under Wine as a user meets it at a prompt: run on a pseudo-terminal,
// where Wine gives it a real console (conhost) that draws on the terminal, typed at and
// interrupted with Ctrl+C as from a keyboard. It runs in the Wine of a WineSession, found by
// asking that Wine for its own environment.

#include <sys/types.h>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WineSession.h"

namespace tintscope::test {

class ConsoleUnderWine {
 public:
  // Starts `wine args...` in folder (a folder on this machine) on a terminal 250 columns wide.
  ConsoleUnderWine(WineSession& wine, const std::vector<std::string>& args, const std::string& folder);
  ~ConsoleUnderWine();
  ConsoleUnderWine(const ConsoleUnderWine&) = delete;
  ConsoleUnderWine& operator=(const ConsoleUnderWine&) = delete;

  // Types a line and Enter.
  void Type(const std::string& line);
  // Ctrl+C as Wine's console passes it on: Wine's console on a terminal leaves Ctrl+C to the
  // terminal, which signals SIGINT to the programs on it, and Wine raises the console's Ctrl+C
  // in each. Only the program started here gets it, as only members of a console do on Windows.
  void Interrupt();
  // What the console has shown so far, as text: its cursor movements and colours left out,
  // a move to the right as blanks, lines ended by "\n".
  const std::string& Shown();
  // Reads what the console shows until seen holds for it or timeout passes.
  bool WaitUntil(const std::function<bool(const std::string&)>& seen, std::chrono::milliseconds timeout);
  // The exit status once the program has ended, waiting at most timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  void ReadAvailable(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int terminal_ = -1;
  std::optional<int> exitCode_;
  std::string raw_;
  std::string shown_;
};

}  // namespace tintscope::test
