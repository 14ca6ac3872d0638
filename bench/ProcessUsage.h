#pragma once
// What the kernel counts for a running process: CPU time, context switches and memory, read
// from /proc, and the busy time of one CPU core from /proc/stat.

#include <sys/types.h>

namespace tintscope::bench {

struct ProcessUsage {
  double CpuSeconds = 0;       // utime + stime of all its threads
  long Wakeups = 0;            // voluntary context switches, summed over its threads: each
                               // is a sleep that something had to end
};

struct ProcessMemory {
  double RssMiB = 0;  // VmRSS
  double HwmMiB = 0;  // VmHWM: the peak of VmRSS so far
  double AnonMiB = 0; // RssAnon: the part of VmRSS that is the process's own
  double FileMiB = 0; // RssFile: mapped files, mostly shared libraries other programs share
};

// Throw std::runtime_error when the process is gone.
ProcessUsage ReadProcessUsage(pid_t pid);
// The scheduler's own count of the time its live threads ran, in nanoseconds rather than
// clock ticks: for spans too short for utime and stime.
double ReadProcessRuntime(pid_t pid);
ProcessMemory ReadProcessMemory(pid_t pid);

// Seconds that core spent on anything but idle and iowait since boot, and the seconds it
// spent at all.
struct CoreTime {
  double Busy = 0;
  double Total = 0;
};
CoreTime ReadCoreTime(int core);

}  // namespace tintscope::bench
