#include "ProcessUsage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tintscope::bench {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "name:" in a /proc status file, or 0 when the line is absent.
long StatusField(const std::string& status, const std::string& name) {
  const auto at = status.find("\n" + name + ":");
  if (at == std::string::npos) return 0;
  return std::stol(status.substr(at + name.size() + 2));
}

double ClockTicks() { return static_cast<double>(sysconf(_SC_CLK_TCK)); }

}  // namespace

ProcessUsage ReadProcessUsage(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  // The command name in parentheses may hold spaces; the fields after it are plain numbers,
  // utime and stime the 12th and 13th of them (fields 14 and 15 of the line).
  const std::string stat = ReadWhole(proc + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value && values.size() < 13;) values.push_back(value);
  if (values.size() < 13) throw std::runtime_error("unexpected " + proc + "/stat");

  ProcessUsage usage;
  usage.CpuSeconds = (std::stod(values[11]) + std::stod(values[12])) / ClockTicks();
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task")) {
    try {
      const std::string status = ReadWhole(task.path().string() + "/status");
      usage.Wakeups += StatusField(status, "voluntary_ctxt_switches");
    } catch (const std::runtime_error&) {
      // A thread that ended between the listing and the read.
    }
  }
  return usage;
}

double ReadProcessRuntime(pid_t pid) {
  double seconds = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    try {
      // schedstat: time on the CPU (ns), time waiting for it, timeslices
      seconds += std::stod(ReadWhole(task.path().string() + "/schedstat")) / 1e9;
    } catch (const std::runtime_error&) {
      // A thread that ended between the listing and the read.
    }
  }
  return seconds;
}

ProcessMemory ReadProcessMemory(pid_t pid) {
  const std::string status = ReadWhole("/proc/" + std::to_string(pid) + "/status");
  const auto mib = [&status](const char* field) { return static_cast<double>(StatusField(status, field)) / 1024.0; };
  return ProcessMemory{mib("VmRSS"), mib("VmHWM"), mib("RssAnon"), mib("RssFile")};
}

CoreTime ReadCoreTime(int core) {
  std::istringstream lines(ReadWhole("/proc/stat"));
  const std::string name = "cpu" + std::to_string(core);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first != name) continue;
    // user nice system idle iowait irq softirq steal; the guest times after them are already
    // counted in user and nice.
    CoreTime time;
    long long value = 0;
    for (int i = 0; i < 8 && fields >> value; ++i) {
      time.Total += static_cast<double>(value);
      if (i != 3 && i != 4) time.Busy += static_cast<double>(value);
    }
    time.Busy /= ClockTicks();
    time.Total /= ClockTicks();
    return time;
  }
  throw std::runtime_error("no " + name + " in /proc/stat");
}

}  // namespace tintscope::bench
