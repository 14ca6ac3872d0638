#pragma once
// What tintscope.com starts: the exe beside it, with the arguments it was given, as typed.
// Plain C++, so that the rules are tested on any system.

#include <string>

namespace tintscope {

// The file beside launcher with the same name and the extension .exe.
std::wstring ExePathBeside(const std::wstring& launcher);

// The command line for exe: its own path, quoted, then everything that followed the program's
// name in the launcher's command line, unchanged. The exe's C runtime then splits the arguments
// exactly as the launcher's would have; splitting them here and quoting them again could only
// lose something (the rules for quotes have changed between C runtimes).
std::wstring ChildCommandLine(const std::wstring& exe, const std::wstring& launcherCommandLine);

}  // namespace tintscope
