#include "StandardOutput.h"

namespace tintscope {

// Windows raises no signal on a broken pipe: the write fails, and that is all.
void KeepRunningOnBrokenPipe() {}

// An anonymous pipe tells its writer nothing until it writes: the next line written finds out.
bool StandardOutputGone() { return false; }

}  // namespace tintscope
