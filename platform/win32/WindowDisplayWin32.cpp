#include "WindowDisplay.h"

namespace tintscope {

// Every Windows desktop can show the window: there is nothing to refuse.
std::string WindowDisplayProblem(int, char*[]) { return {}; }

// Qt draws Windows windows through GDI as they are: nothing to choose.
void PrepareWindowDisplay() {}

}  // namespace tintscope
