#pragma once
// The program's own pixels (0xFFRRGGBB) into the X server's drawables.

#include <xcb/xcb.h>

#include <cstdint>

namespace tintscope {

// Whether the server takes a depth's Z pixmaps as the program writes them: 32 bits a pixel,
// least significant byte first, rows padded to 32 bits (0xFFRRGGBB in this machine's order).
bool TakesPixelsAsWritten(xcb_connection_t* connection, std::uint8_t depth);

// Puts width x height pixels (rows stride pixels apart) at (x, y) of drawable, in as many
// requests as the server's longest allows.
void PutPixels(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
               const std::uint32_t* pixels, int stride, int x, int y, int width, int height);

}  // namespace tintscope
