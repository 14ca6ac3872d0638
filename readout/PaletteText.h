#pragma once
// Text helpers the palette writers share.

#include <string>
#include <string_view>

namespace tintscope {

// The code points of UTF-8 text; each byte that does not begin a well-formed sequence (an
// overlong form, a surrogate, beyond U+10FFFF, cut short) is U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace tintscope
