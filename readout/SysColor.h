#pragma once
// The system-colour lookup. Each platform provides it (platform/<name>/SysColor*.cpp):
// it answers 0x00BBGGRR for a known index and 0 for every other index.

#include <cstdint>

namespace tintscope {

std::uint32_t GetSysColor(int index);

}  // namespace tintscope
