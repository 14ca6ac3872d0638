#pragma once
// From the numbers a pixel holds on a colour-managed display to the sRGB values they show.
// A colour-managed program converts its sRGB colours into the display's colour space before
// they reach the screen, so a pixel read there holds the display's values, not the design's.
// The conversion itself lives with the platform (it needs a colour-management library); the
// readout knows only this interface.

#include <span>

#include "ColorTypes.h"
#include "Srgb.h"

namespace tintscope {

struct SrgbValue {
  Rgb8 Color;               // the sRGB value, each component clamped to 0..255
  bool OutOfGamut = false;  // a component had to be clamped: sRGB cannot show this colour
  // The sRGB components before clamping, encoded, 0 to 1 inside the gamut (may lie outside).
  double R = 0, G = 0, B = 0;
  friend bool operator==(const SrgbValue&, const SrgbValue&) = default;
};

class ProfileConversion {
 public:
  virtual ~ProfileConversion() = default;
  // True when the display's values are sRGB values already (no profile, or an sRGB one):
  // ToSrgb then gives every value back unchanged.
  virtual bool IsIdentity() const = 0;
  // The sRGB value (relative colorimetric) of a value as the display holds it.
  virtual SrgbValue ToSrgb(Rgb8 display) const = 0;
  // The same for many values at once, in one pass: out holds as many as display.
  virtual void ToSrgb(std::span<const Rgb8> display, std::span<SrgbValue> out) const;
};

// The conversion of a display whose values are sRGB: the identity.
const ProfileConversion& IdentityConversion();

// A pixel value read from the display (0x00BBGGRR) as its sRGB value. A value that names no
// pixel (negative: -1 for a point that cannot be read) is kept as it is.
TColor ToSrgbPixel(const ProfileConversion& conversion, TColor pixel);

}  // namespace tintscope
