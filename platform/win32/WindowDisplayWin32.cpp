#include "WindowDisplay.h"

namespace tintscope {

// Every Windows desktop can show the window: there is nothing to refuse.
std::string WindowDisplayProblem(int, char*[]) { return {}; }

}  // namespace tintscope
