// tintscope.com, the program's face at a command prompt. tintscope.exe is a GUI program, so that
// started from Explorer or the Start menu it opens no console; but then a prompt neither waits
// for it nor gives it the console's handles, and its lines go nowhere. A prompt finds .com
// before .exe, so `tintscope --print` runs this console program, which starts tintscope.exe
// beside it with its own standard handles, waits for it and ends with its exit status.
//
// The exe is no member of the console, so Ctrl+C, Ctrl+Break and closing the console reach
// only this launcher: it passes them on through an event that the exe waits on
// (TINTSCOPE_STOP_EVENT, see StopRequests.cpp), and keeps waiting until the exe has ended.

#include <windows.h>

#include <cwchar>
#include <string>

#include "LauncherCommandLine.h"

namespace {

HANDLE stopEvent = nullptr;
HANDLE child = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  SetEvent(stopEvent);
  // The console is going away: Windows ends this process once the handler returns, and the job
  // then ends the exe. Give it the few seconds Windows allows to finish its line.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(child, 4000);
  return TRUE;
}

void Say(const wchar_t* what) {
  DWORD error = GetLastError();
  wchar_t* system = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t*>(&system), 0, nullptr);
  std::fwprintf(stderr, L"tintscope: %ls: %ls\n", what, system ? system : L"unknown error");
  if (system) LocalFree(system);
}

// A copy of a standard handle that the exe inherits; none when this process has none.
HANDLE Inheritable(DWORD which) {
  const HANDLE own = GetStdHandle(which);
  if (own == nullptr || own == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// This program's file, where it really lies: a package manager may start it through a link
// of another name in another folder (winget's command alias), and the exe is beside the file.
std::wstring OwnFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring real(path.size() + 64, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(file, real.data(), static_cast<DWORD>(real.size()), VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= real.size()) return path;
  real.resize(length);
  // \\?\C:\... is what it answers; C:\... is what the exe should see as its own name.
  if (real.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + real.substr(7);
  if (real.rfind(L"\\\\?\\", 0) == 0) return real.substr(4);
  return real;
}

}  // namespace

int main() {
  // The exe beside this program, by its full path: the current folder and PATH play no part.
  const std::wstring self = OwnFile();
  if (self.empty()) {
    Say(L"cannot find its own file");
    return 1;
  }
  const std::wstring exe = tintscope::ExePathBeside(self);
  if (CompareStringOrdinal(exe.c_str(), -1, self.c_str(), -1, TRUE) == CSTR_EQUAL) {
    std::fwprintf(stderr, L"tintscope: %ls is the console launcher; it starts tintscope.exe beside it\n", self.c_str());
    return 1;
  }

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  stopEvent = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  if (!stopEvent) {
    Say(L"cannot make its stop event");
    return 1;
  }
  wchar_t value[32];
  std::swprintf(value, 32, L"%llu", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(stopEvent)));
  SetEnvironmentVariableW(L"TINTSCOPE_STOP_EVENT", value);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);

  // The job ends the exe with this launcher, should it be ended first (Task Manager, a closed
  // console): no --watch goes on invisibly. Where jobs cannot nest (before Windows 8), without.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
  startup.hStdError = Inheritable(STD_ERROR_HANDLE);
  std::wstring commandLine = tintscope::ChildCommandLine(exe, GetCommandLineW());
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &process)) {
    Say((L"cannot start " + exe).c_str());
    return 1;
  }
  child = process.hProcess;
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
