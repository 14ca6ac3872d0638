#pragma once
// How one X screen's root window holds its colours: the layout of a pixel in an image, and
// how a pixel value becomes a colour. Decomposed visuals (TrueColor, DirectColor) carry the
// colour in the value's channel masks; indexed ones (PseudoColor, StaticColor, GrayScale,
// StaticGray) carry an index into the screen's colormap, which the server alone can resolve.
// Every read of that screen's pixels, one or many, converts through here.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>

#include "PixelFormat.h"

namespace tintscope {

// The visual of screen's root window, or null when the server does not list it.
const xcb_visualtype_t* RootVisual(const xcb_screen_t* screen);

class X11ScreenFormat {
 public:
  // The format of screen's root window, or nothing when its pixels cannot be taken apart
  // (no visual, or pixels that are not whole bytes of at most 32 bits).
  static std::optional<X11ScreenFormat> Of(const xcb_setup_t* setup, const xcb_screen_t* screen);

  const PixelFormat& Layout() const { return layout_; }

  // Writes the colour of each of pixels (values as PixelValue gives them) to the same place
  // in colors, as 0x00BBGGRR. An indexed visual asks the colormap for all of them in one
  // request, as the colormap may change at any time; false when the server does not answer.
  bool ToColors(xcb_connection_t* connection, std::span<const std::uint32_t> pixels, std::span<TColor> colors) const;

 private:
  X11ScreenFormat(const PixelFormat& layout, std::optional<std::uint32_t> colormap) : layout_(layout), colormap_(colormap) {}

  PixelFormat layout_;
  std::optional<std::uint32_t> colormap_;  // set for an indexed visual
};

}  // namespace tintscope
