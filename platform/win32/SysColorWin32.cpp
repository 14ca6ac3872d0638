// Windows has system colours of its own: ask it. It answers 0 for an index it does not know.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "SysColor.h"

namespace tintscope {

std::uint32_t GetSysColor(int index) { return ::GetSysColor(index); }

}  // namespace tintscope
