// GDI takes a window's pixels by a copy in memory, not through a socket: an enlarged picture
// costs little more to hand over than a small one, so none is offered and views paint through Qt.

#include "ScaledPicture.h"

namespace tintscope {

bool ScaledPicturesOffered() { return false; }

std::unique_ptr<ScaledPicture> CreateScaledPicture(std::uintptr_t) { return nullptr; }

}  // namespace tintscope
