#include "VideoPixelFormat.h"

#include <spa/param/video/raw.h>

namespace tintscope {

// PipeWire names formats by their bytes in memory (BGRx: blue first). Read as one little-endian
// value, the first byte is the lowest: that gives the masks below.
std::optional<PixelFormat> VideoPixelFormat(std::uint32_t spaVideoFormat) {
  switch (spaVideoFormat) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
      return PixelFormat{32, false, 0x00FF0000, 0x0000FF00, 0x000000FF};
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
      return PixelFormat{32, false, 0x000000FF, 0x0000FF00, 0x00FF0000};
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
      return PixelFormat{32, false, 0x0000FF00, 0x00FF0000, 0xFF000000};
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
      return PixelFormat{32, false, 0xFF000000, 0x00FF0000, 0x0000FF00};
    case SPA_VIDEO_FORMAT_RGB:
      return PixelFormat{24, false, 0x000000FF, 0x0000FF00, 0x00FF0000};
    case SPA_VIDEO_FORMAT_BGR:
      return PixelFormat{24, false, 0x00FF0000, 0x0000FF00, 0x000000FF};
    default:
      return std::nullopt;
  }
}

}  // namespace tintscope
