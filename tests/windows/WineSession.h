#pragma once
// A private Wine for one test program: a fresh prefix in a temporary folder (Wine's own
// temporary files go there too), no debug output, no offer to install Mono or Gecko, and
// the X display it is given.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tintscope::test {

// A Windows program running under Wine that answers one line for each line it is sent.
class WineProgram {
 public:
  WineProgram(pid_t pid, int input, int output) : pid_(pid), input_(input), output_(output) {}
  ~WineProgram();
  WineProgram(const WineProgram&) = delete;
  WineProgram& operator=(const WineProgram&) = delete;

  // Sends one line and returns the answer, without its line end. Throws std::runtime_error
  // when the program ends or says nothing within the timeout (the first one also waits for
  // Wine to set up its prefix).
  std::string Ask(const std::string& line, std::chrono::seconds timeout = std::chrono::seconds(120));
  // Closes the program's input and returns its exit code once it has ended; a program that
  // is still running after the timeout is killed.
  int Close(std::chrono::seconds timeout = std::chrono::seconds(30));
  // Its exit code once it has ended, waiting at most timeout; nothing while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
  std::optional<int> exitCode_;
  int input_;
  int output_;
  std::string pending_;  // read past the last answer
};

class WineSession {
 public:
  explicit WineSession(const std::string& displayName);
  // Makes the prefix ready for programs with windows: Wine's own fonts in C:\windows\Fonts
  // (Debian's Wine does not put them there, and dialogs then fall back to a serif face), and
  // windows that Wine frames itself, as no window manager runs (Wine otherwise stalls about
  // two seconds whenever a window closes).
  void PrepareForWindows();
  // The Windows path (on Wine's Z: drive) of a file on this machine.
  static std::string WindowsPath(const std::string& path);
  // Ends Wine's server and the processes it still has (its desktop), waits for them while the
  // display is still there, then removes the folder.
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  struct Result {
    int exitCode = -1;
    std::string output;  // standard output; standard error goes to the test's own
  };
  // Runs a Windows program (args[0], a path on this machine) to its end.
  Result Run(const std::vector<std::string>& args, std::chrono::seconds timeout = std::chrono::seconds(240));
  std::unique_ptr<WineProgram> Start(const std::vector<std::string>& args);

 private:
  pid_t Spawn(const std::vector<std::string>& argv, int input, int output);

  std::string folder_;
  std::vector<std::string> environment_;
};

}  // namespace tintscope::test
