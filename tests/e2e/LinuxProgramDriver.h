#pragma once
// The Linux program, started as its own process on a private Xvfb that no window manager runs
// on (one server for the whole test program), its window found by its title and size.

#include <memory>

#include "ProgramDriver.h"
#include "ProgramProcess.h"

namespace tintscope::test {

class LinuxProgramDriver : public ProgramDriver {
 public:
  LinuxProgramDriver();
  ~LinuxProgramDriver() override;

  void Launch() override;
  // With no window manager the window opens where it was laid out.
  bool LocateClientArea() override;
  bool FindMainWindow() override;
  std::optional<Ending> WaitForExit(std::chrono::milliseconds timeout) override;
  pid_t Pid() const override { return program_->Pid(); }

 private:
  std::unique_ptr<ProgramProcess> program_;
};

}  // namespace tintscope::test
