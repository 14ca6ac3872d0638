#include "SrgbScreenSource.h"

#include <utility>

namespace tintscope {

SrgbScreenSource::SrgbScreenSource(std::unique_ptr<ScreenSource> screen, std::unique_ptr<DisplayProfiles> profiles)
    : screen_(std::move(screen)), profiles_(std::move(profiles)) {}

TColor SrgbScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  const TColor pixel = screen_->GetPixel(context, x, y);
  return ToSrgbPixel(*profiles_->ProfileAt({x, y})->Conversion, pixel);
}

void SrgbScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                 std::int32_t height, std::span<TColor> pixels) {
  screen_->GetPixels(context, left, top, width, height, pixels);
  // A square this small lies on one monitor, or on two at most: the profile is looked up per
  // pixel only where it changes, which ProfileAt answers from what it holds.
  for (std::int32_t row = 0; row < height; ++row)
    for (std::int32_t column = 0; column < width; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
      if (i >= pixels.size()) return;
      pixels[i] = ToSrgbPixel(*profiles_->ProfileAt({left + column, top + row})->Conversion, pixels[i]);
    }
}

}  // namespace tintscope
