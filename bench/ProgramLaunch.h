#pragma once
// Starts the built program as its own process on an X server and times its start-up: from
// just before fork and exec until its window is mapped and the swatch on screen shows the
// colour under the pointer, that is until the user sees a filled window. Another program (the
// reference, xterm) is timed until its window, found by its title, is mapped. A program without
// a window is only started.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tintscope::bench {

class ProgramLaunch {
 public:
  // Returns once the window is filled; throws std::runtime_error when it is not within
  // a few seconds or the program ends first. The program's output goes to logPath.
  ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath);
  // The same with arguments ("--inspector").
  ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath,
                const std::vector<std::string>& arguments);
  // Another program: returns once a window titled title is mapped (filled counts as mapped).
  ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath,
                const std::string& title);
  // A program without a window: returns once it is started.
  struct NoWindow {};
  ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath, NoWindow);
  // Ends the program (SIGTERM) and waits for it.
  ~ProgramLaunch();
  ProgramLaunch(const ProgramLaunch&) = delete;
  ProgramLaunch& operator=(const ProgramLaunch&) = delete;

  pid_t Pid() const { return pid_; }
  double MappedMilliseconds() const { return mapped_; }
  double FilledMilliseconds() const { return filled_; }
  // The CPU time the program's threads had used by then: what start-up costs, whatever else
  // runs on the machine.
  double FilledCpuMilliseconds() const { return filledCpu_; }

 private:
  void Launch(const std::string& program, const std::string& displayName, const std::string& logPath,
              const std::string& title, bool watchSwatch, const std::vector<std::string>& arguments = {});
  void Stop();

  pid_t pid_ = -1;
  double mapped_ = 0;
  double filled_ = 0;
  double filledCpu_ = 0;
};

}  // namespace tintscope::bench
