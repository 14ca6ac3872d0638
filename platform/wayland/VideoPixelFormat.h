#pragma once
// The byte layouts PipeWire may hand us for a screen frame, as a PixelFormat.

#include <cstdint>
#include <optional>

#include "PixelFormat.h"

namespace tintscope {

// The layout of one pixel of a raw video frame in the given spa_video_format (SPA_VIDEO_FORMAT_*),
// or nothing for a format we do not read (planar, 10-bit, paletted...).
std::optional<PixelFormat> VideoPixelFormat(std::uint32_t spaVideoFormat);

}  // namespace tintscope
