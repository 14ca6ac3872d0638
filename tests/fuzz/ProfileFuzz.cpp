// A display's profile from any bytes, as a monitor's property or file may hold them: it is
// made into a conversion or refused with a one-line reason (then the identity), never a crash;
// a conversion gives every value an sRGB value whose 8-bit components are its clamped,
// rounded components and which is out of gamut exactly when clamping moved one by more than
// half a step. (Little CMS is Debian's library here, not built for coverage: the guidance
// covers this program's own reading of what it answers.)

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "IccProfile.h"

namespace {

using namespace tintscope;

bool OneLine(const std::string& message) {
  return !message.empty() &&
         std::none_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void CheckValue(const SrgbValue& value) {
  const double components[] = {value.R, value.G, value.B};
  const int bytes[] = {value.Color.R, value.Color.G, value.Color.B};
  bool outside = false;
  for (int c = 0; c < 3; ++c) {
    FUZZ_CHECK(std::isfinite(components[c]), "component %d is %f", c, components[c]);
    const long rounded = std::lround(std::clamp(components[c], 0.0, 1.0) * 255);
    FUZZ_CHECK(bytes[c] == rounded, "component %d: %d for %f", c, bytes[c], components[c]);
    outside = outside || components[c] * 255 < -0.5 || components[c] * 255 > 255.5;
  }
  // A value given no number is out of gamut at 0.
  FUZZ_CHECK(!outside || value.OutOfGamut, "outside sRGB but not said so");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ProfileReading reading = ReadIccProfile(std::span<const std::uint8_t>(data, size));
  FUZZ_CHECK(reading.Conversion != nullptr, "no conversion");
  if (!reading.Problem.empty()) {
    FUZZ_CHECK(OneLine(reading.Problem), "the reason is not one line");
    FUZZ_CHECK(reading.Conversion->IsIdentity(), "a refused profile converts");
  }
  if (size == 0) FUZZ_CHECK(reading.Problem.empty() && reading.Conversion->IsIdentity(), "no bytes are no profile");
  std::vector<Rgb8> values;
  for (int i = 0; i < 27; ++i)
    values.push_back({static_cast<std::uint8_t>(i % 3 * 127 + i % 3 / 2), static_cast<std::uint8_t>(i / 3 % 3 * 127 + i / 3 % 3 / 2),
                      static_cast<std::uint8_t>(i / 9 * 127 + i / 9 / 2)});
  std::vector<SrgbValue> out(values.size());
  reading.Conversion->ToSrgb(values, out);
  for (std::size_t i = 0; i < values.size(); ++i) {
    CheckValue(out[i]);
    FUZZ_CHECK(out[i] == reading.Conversion->ToSrgb(values[i]), "value %zu differs when converted alone", i);
    if (reading.Conversion->IsIdentity()) FUZZ_CHECK(out[i].Color == values[i] && !out[i].OutOfGamut, "the identity changed %zu", i);
  }
  return 0;
}
