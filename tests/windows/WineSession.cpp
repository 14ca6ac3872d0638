#include "WineSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tintscope::test {

namespace {

using Clock = std::chrono::steady_clock;

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitCode(status);
}

// Reads what fd has until the end of the input or, when toLineEnd, a line end. Returns false
// when the deadline comes first.
bool ReadInto(int fd, std::string& into, Clock::time_point deadline, bool toLineEnd) {
  while (!(toLineEnd && into.find('\n') != std::string::npos)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready == 0) return false;
    if (ready < 0 && errno == EINTR) continue;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    into.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

WineProgram::~WineProgram() { Close(); }

std::string WineProgram::Ask(const std::string& line, std::chrono::seconds timeout) {
  const std::string sent = line + "\n";
  if (write(input_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()))
    throw std::runtime_error("the program no longer reads its input");
  if (!ReadInto(output_, pending_, Clock::now() + timeout, true))
    throw std::runtime_error("no answer to '" + line + "' in time");
  const std::size_t end = pending_.find('\n');
  if (end == std::string::npos) throw std::runtime_error("the program ended before answering '" + line + "'");
  std::string answer = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

std::optional<int> WineProgram::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!exitCode_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = ExitCode(status);
      break;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return exitCode_;
}

int WineProgram::Close(std::chrono::seconds timeout) {
  if (input_ >= 0) {
    close(input_);
    close(output_);
    input_ = output_ = -1;
  }
  if (!WaitForExit(timeout)) {
    kill(pid_, SIGKILL);
    exitCode_ = Wait(pid_);
  }
  return *exitCode_;
}

WineSession::WineSession(const std::string& displayName) {
  // A program that ends early must fail the test, not kill it with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  char folder[] = "/tmp/tintscope-wine-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("cannot make a folder for Wine");
  folder_ = folder;
  std::filesystem::create_directory(folder_ + "/tmp");

  const std::vector<std::string> own{"WINEPREFIX=" + folder_ + "/prefix", "TMPDIR=" + folder_ + "/tmp",
                                     "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=",
                                     "DISPLAY=" + displayName};
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& mine : own) replaced = replaced || mine.rfind(name, 0) == 0;
    if (!replaced) environment_.push_back(entry);
  }
  environment_.insert(environment_.end(), own.begin(), own.end());
}

void WineSession::PrepareForWindows() {
  const Result managed = Run({"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"});
  if (managed.exitCode != 0) throw std::runtime_error("wine reg add failed: " + managed.output);
  const std::filesystem::path fonts = folder_ + "/prefix/drive_c/windows/Fonts";
  std::filesystem::create_directories(fonts);
  for (const auto& font : std::filesystem::directory_iterator("/usr/share/wine/fonts"))
    std::filesystem::copy_file(font.path(), fonts / font.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

std::string WineSession::WindowsPath(const std::string& path) {
  std::string windows = "Z:" + std::filesystem::absolute(path).string();
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

WineSession::~WineSession() {
  for (const char* how : {"-k", "-w"}) Wait(Spawn({"wineserver", how}, -1, -1));
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

pid_t WineSession::Spawn(const std::vector<std::string>& argv, int input, int output) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : environment_) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(input >= 0 ? input : devNull, STDIN_FILENO);
    dup2(output >= 0 ? output : devNull, STDOUT_FILENO);
    execvpe(args[0], args.data(), env.data());
    _exit(127);
  }
  return pid;
}

WineSession::Result WineSession::Run(const std::vector<std::string>& args, std::chrono::seconds timeout) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{"wine"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv, -1, out[1]);
  close(out[1]);

  Result result;
  const bool inTime = ReadInto(out[0], result.output, Clock::now() + timeout, false);
  close(out[0]);
  if (!inTime) kill(pid, SIGKILL);
  result.exitCode = Wait(pid);
  if (!inTime) throw std::runtime_error(args[0] + " did not end in time; it wrote:\n" + result.output);
  return result;
}

std::unique_ptr<WineProgram> WineSession::Start(const std::vector<std::string>& args) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{"wine"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv, in[0], out[1]);
  close(in[0]);
  close(out[1]);
  return std::make_unique<WineProgram>(pid, in[1], out[0]);
}

}  // namespace tintscope::test
