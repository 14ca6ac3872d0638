#include "X11ScreenFormat.h"

#include <cstdlib>

#include "XcbPtr.h"

namespace tintscope {

namespace {

unsigned BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  return 0;
}

bool Indexed(std::uint8_t visualClass) {
  return visualClass != XCB_VISUAL_CLASS_TRUE_COLOR && visualClass != XCB_VISUAL_CLASS_DIRECT_COLOR;
}

}  // namespace

const xcb_visualtype_t* RootVisual(const xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
      if (visuals.data->visual_id == screen->root_visual) return visuals.data;
  }
  return nullptr;
}

std::optional<X11ScreenFormat> X11ScreenFormat::Of(const xcb_setup_t* setup, const xcb_screen_t* screen) {
  const xcb_visualtype_t* visual = RootVisual(screen);
  const unsigned bitsPerPixel = BitsPerPixel(setup, screen->root_depth);
  if (!visual || bitsPerPixel % 8 != 0 || bitsPerPixel == 0 || bitsPerPixel > 32) return std::nullopt;
  const PixelFormat layout{bitsPerPixel, setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, visual->red_mask,
                           visual->green_mask, visual->blue_mask};
  return X11ScreenFormat(layout, Indexed(visual->_class) ? std::optional(screen->default_colormap) : std::nullopt);
}

bool X11ScreenFormat::ToColors(xcb_connection_t* connection, std::span<const std::uint32_t> pixels,
                               std::span<TColor> colors) const {
  if (!colormap_) {
    for (std::size_t i = 0; i < pixels.size(); ++i) colors[i] = PixelToColor(layout_, pixels[i]);
    return true;
  }
  xcb_generic_error_t* error = nullptr;
  const XcbPtr<xcb_query_colors_reply_t> reply(xcb_query_colors_reply(
      connection, xcb_query_colors(connection, *colormap_, static_cast<std::uint32_t>(pixels.size()), pixels.data()),
      &error));
  std::free(error);
  if (!reply || static_cast<std::size_t>(xcb_query_colors_colors_length(reply.get())) != pixels.size()) return false;
  const xcb_rgb_t* rgb = xcb_query_colors_colors(reply.get());
  // The colormap holds 16 bits a channel (an 8-bit value v is stored as v * 257): the top
  // byte is the 8-bit channel.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    colors[i] = static_cast<TColor>((rgb[i].red >> 8) | (rgb[i].green & 0xFF00) | ((rgb[i].blue >> 8) << 16));
  return true;
}

}  // namespace tintscope
