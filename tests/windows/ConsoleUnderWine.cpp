#include "ConsoleUnderWine.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tintscope::test {

namespace {

using Clock = std::chrono::steady_clock;

// The variables that make `wine` reach the session's own prefix and display.
const char* const SessionVariables[] = {"WINEPREFIX", "TMPDIR", "WINEDEBUG", "WINEDLLOVERRIDES", "DISPLAY"};

std::vector<std::string> SessionEnvironment(WineSession& wine) {
  // Wine hands the Unix environment to its programs: cmd's `set` shows the session's.
  const WineSession::Result set = wine.Run({"cmd", "/c", "set"});
  std::vector<std::string> own;
  std::istringstream lines(set.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* name : SessionVariables)
      if (line.rfind(std::string(name) + "=", 0) == 0) own.push_back(line);
  }
  if (own.size() != std::size(SessionVariables))
    throw std::runtime_error("the session's Wine did not tell its environment");
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    bool replaced = false;
    for (const char* name : SessionVariables) replaced = replaced || entry.rfind(std::string(name) + "=", 0) == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), own.begin(), own.end());
  return environment;
}

// The console's drawing (VT sequences) as plain text.
std::string AsText(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < raw.size() && !std::isalpha(static_cast<unsigned char>(raw[end]))) ++end;
      if (end >= raw.size()) break;  // the rest comes with the next read
      if (raw[end] == 'C') {
        const std::string count = raw.substr(i + 2, end - i - 2);
        text.append(count.empty() ? 1 : static_cast<std::size_t>(std::stoi(count)), ' ');
      }
      i = end;
    } else if (c == '\x1b' && i + 1 < raw.size() && raw[i + 1] == ']') {
      const std::size_t end = raw.find('\x07', i);
      if (end == std::string::npos) break;
      i = end;
    } else if (c != '\r') {
      text += c;
    }
  }
  return text;
}

}  // namespace

ConsoleUnderWine::ConsoleUnderWine(WineSession& wine, const std::vector<std::string>& args, const std::string& folder) {
  const std::vector<std::string> environment = SessionEnvironment(wine);
  std::vector<std::string> argv{"wine"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (const std::string& a : argv) argp.push_back(const_cast<char*>(a.c_str()));
  argp.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = 50;
  size.ws_col = 250;
  pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // The keys go to Wine's console as they are typed (Enter as a carriage return, Ctrl+C as
    // its code), as a keyboard gives them to Windows' console: the terminal itself neither
    // echoes, edits nor signals.
    termios keys{};
    tcgetattr(STDIN_FILENO, &keys);
    cfmakeraw(&keys);
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
}

ConsoleUnderWine::~ConsoleUnderWine() {
  if (!WaitForExit(std::chrono::milliseconds(0))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(terminal_);
}

void ConsoleUnderWine::Type(const std::string& line) {
  const std::string keys = line + "\r";
  if (write(terminal_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("cannot type into the console");
}

void ConsoleUnderWine::Interrupt() { kill(pid_, SIGINT); }

void ConsoleUnderWine::ReadAvailable(std::chrono::milliseconds wait) {
  pollfd p{terminal_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
  char buffer[4096];
  const ssize_t got = read(terminal_, buffer, sizeof buffer);  // EIO once the program has ended
  if (got > 0) {
    raw_.append(buffer, static_cast<std::size_t>(got));
    shown_ = AsText(raw_);
  } else {
    std::this_thread::sleep_for(wait);
  }
}

const std::string& ConsoleUnderWine::Shown() {
  ReadAvailable(std::chrono::milliseconds(0));
  return shown_;
}

bool ConsoleUnderWine::WaitUntil(const std::function<bool(const std::string&)>& seen,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!seen(shown_)) {
    if (Clock::now() >= deadline) return false;
    ReadAvailable(std::chrono::milliseconds(20));
  }
  return true;
}

std::optional<int> ConsoleUnderWine::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!exitCode_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() >= deadline) break;
    ReadAvailable(std::chrono::milliseconds(10));
  }
  ReadAvailable(std::chrono::milliseconds(0));
  return exitCode_;
}

}  // namespace tintscope::test
