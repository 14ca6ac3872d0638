#include "WindowFill.h"

namespace tintscope {

// The inspector's repaints go through Qt's own backing store on Windows: it hands GDI the
// pixels in memory, with no transfer to spare.
bool FillWindowRects(std::uintptr_t, std::span<const FlatRect>, bool) { return false; }

}  // namespace tintscope
