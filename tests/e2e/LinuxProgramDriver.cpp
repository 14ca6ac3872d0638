#include "LinuxProgramDriver.h"

#include <sys/wait.h>

#include <cstdlib>

#include "XvfbServer.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;

const std::string& DisplayName() {
  static const XvfbServer server(1024, 768, 24);
  return server.DisplayName();
}

}  // namespace

LinuxProgramDriver::LinuxProgramDriver()
    : ProgramDriver(DisplayName(), {.patience = 5s, .startTime = 10s, .keyDelay = 12, .centringSlack = 1}) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
}

LinuxProgramDriver::~LinuxProgramDriver() = default;

void LinuxProgramDriver::Launch() { program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM); }

bool LinuxProgramDriver::LocateClientArea() {
  client_ = {LaidOutX, LaidOutY};
  return true;
}

bool LinuxProgramDriver::FindMainWindow() {
  for (const TopWindow& w : Observer().WindowsOf(program_->Pid()))
    if (w.title == MainTitle && w.width == MainWidth && w.height == MainHeight) {
      main_ = w;
      client_ = {w.x, w.y};
      return true;
    }
  return false;
}

std::optional<Ending> LinuxProgramDriver::WaitForExit(std::chrono::milliseconds timeout) {
  const std::optional<int> status = program_->WaitForExit(timeout);
  if (!status) return std::nullopt;
  if (WIFSIGNALED(*status)) return Ending{.code = -1, .signal = WTERMSIG(*status)};
  return Ending{.code = WEXITSTATUS(*status)};
}

}  // namespace tintscope::test
