// GDI takes a window's pixels by a copy in memory, not through a socket: none is offered, and
// fields paint through Qt.

#include "ServerCanvas.h"

namespace tintscope {

KeptPicture KeepPicture(const std::uint32_t*, int, int, int) { return 0; }
void ForgetPicture(KeptPicture) {}
bool ServerCanvasesOffered() { return false; }
std::unique_ptr<ServerCanvas> CreateServerCanvas(std::uintptr_t, int, int) { return nullptr; }

}  // namespace tintscope
