#pragma once
// Owns what xcb hands over to be freed (replies, errors): xcb allocates them with malloc.

#include <cstdlib>
#include <memory>

namespace tintscope {

struct XcbFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, XcbFree>;

}  // namespace tintscope
