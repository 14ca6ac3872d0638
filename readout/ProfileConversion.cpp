#include "ProfileConversion.h"

#include <algorithm>
#include <stdexcept>

namespace tintscope {

namespace {

class Identity final : public ProfileConversion {
 public:
  bool IsIdentity() const override { return true; }
  SrgbValue ToSrgb(Rgb8 display) const override {
    return {display, false, display.R / 255.0, display.G / 255.0, display.B / 255.0};
  }
};

}  // namespace

void ProfileConversion::ToSrgb(std::span<const Rgb8> display, std::span<SrgbValue> out) const {
  if (out.size() != display.size()) throw std::invalid_argument("ToSrgb: as many values out as in");
  std::transform(display.begin(), display.end(), out.begin(), [this](Rgb8 value) { return ToSrgb(value); });
}

const ProfileConversion& IdentityConversion() {
  static const Identity identity;
  return identity;
}

TColor ToSrgbPixel(const ProfileConversion& conversion, TColor pixel) {
  if (pixel < 0 || conversion.IsIdentity()) return pixel;
  return PixelOf(conversion.ToSrgb(RgbOf(pixel)).Color);
}

}  // namespace tintscope
