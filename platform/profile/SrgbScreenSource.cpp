#include "SrgbScreenSource.h"

#include <algorithm>
#include <utility>
#include <vector>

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
  // The list taken once for the whole square, looked through as ProfileAt does; ProfileAt
  // itself only for a point off every monitor. Points that cannot be read need no profile.
  const std::vector<std::shared_ptr<const DisplayProfile>> profiles = profiles_->Profiles();
  for (std::int32_t row = 0; row < height; ++row)
    for (std::int32_t column = 0; column < width; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
      if (i >= pixels.size()) return;
      if (pixels[i] < 0) continue;
      const TPoint point{left + column, top + row};
      const auto on = std::find_if(profiles.begin(), profiles.end(), [&](const auto& p) { return p->Area.Contains(point); });
      const std::shared_ptr<const DisplayProfile> profile = on != profiles.end() ? *on : profiles_->ProfileAt(point);
      pixels[i] = ToSrgbPixel(*profile->Conversion, pixels[i]);
    }
}

}  // namespace tintscope
