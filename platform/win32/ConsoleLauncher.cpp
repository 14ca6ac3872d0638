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

}  // namespace

int main() {
  // The exe beside this program, by its full path: the current folder and PATH play no part.
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (length == 0) {
      Say(L"cannot find its own file");
      return 1;
    }
    if (length < exe.size()) {
      exe.resize(length);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  exe = tintscope::ExePathBeside(exe);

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
