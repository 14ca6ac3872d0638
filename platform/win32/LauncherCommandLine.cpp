#include "LauncherCommandLine.h"

namespace tintscope {

std::wstring ExePathBeside(const std::wstring& launcher) {
  const std::size_t name = launcher.find_last_of(L"\\/:") + 1;  // 0 when there is no folder
  const std::size_t dot = launcher.rfind(L'.');
  const std::wstring stem = dot != std::wstring::npos && dot >= name ? launcher.substr(0, dot) : launcher;
  return stem + L".exe";
}

std::wstring ChildCommandLine(const std::wstring& exe, const std::wstring& launcherCommandLine) {
  // The program's name ends as the C runtime has it end (msvcrt, as both programs use): a
  // quoted name at the next quote, with no escapes (a file name holds no quotes); any other at
  // the first blank or tab.
  std::size_t end = 0;
  if (!launcherCommandLine.empty() && launcherCommandLine[0] == L'"') {
    end = launcherCommandLine.find(L'"', 1);
    end = end == std::wstring::npos ? launcherCommandLine.size() : end + 1;
  } else {
    end = launcherCommandLine.find_first_of(L" \t");
    if (end == std::wstring::npos) end = launcherCommandLine.size();
  }
  std::wstring line = L"\"" + exe + L"\"";
  const std::wstring rest = launcherCommandLine.substr(end);
  if (rest.find_first_not_of(L" \t") != std::wstring::npos) line += L" " + rest;
  return line;
}

}  // namespace tintscope
