/*
 * Forks and execs a program, then polls for its end. Once waitpid has reaped the child, status_
 * keeps the result, so later waits and the destructor leave the pid alone, which the system may
 * reuse.
 */
#include "ProgramProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace tintscope::test {

ProgramProcess::ProgramProcess(const std::string& path, const std::string& stderrPath,
                               const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (!stderrPath.empty()) {
      // The copy dup2 makes lacks close-on-exec, so stderr survives execv while fd itself closes.
      const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(126);
    }
    execv(path.c_str(), argv.data());
    // A failed execv surfaces as exit status 127, not as an exception in the parent.
    _exit(127);
  }
}

ProgramProcess::~ProgramProcess() {
  if (status_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    // Checked after polling, so a timeout of 0 still polls once.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

}  // namespace tintscope::test
