#pragma once
// The built program started as a process of its own, as a user would start it. The test ends
// it if it is still running when the test is over.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tintscope::test {

class ProgramProcess {
 public:
  // Starts path with args, in this process's environment (DISPLAY included). Its stderr goes
  // to stderrPath when one is given, else where this process's goes.
  explicit ProgramProcess(const std::string& path, const std::string& stderrPath = {},
                          const std::vector<std::string>& args = {});
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits until the process has ended, at most timeout. Its wait status (for WIFEXITED and
  // WEXITSTATUS), or nothing while it is still running.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace tintscope::test
