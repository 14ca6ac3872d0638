// Prints the conversion from a wide-gamut display's values to sRGB as JSON lines for
// check-profiles.mjs, which converts the same with colorjs.io and compares: Display P3 and
// ProPhoto (gamma 1.8), as the tests' profiles hold them, over a grid and seeded random values.
// Usage: profile_oracle_cases [random count]

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "IccProfile.h"
#include "TestProfiles.h"

namespace tintscope {
namespace {

std::string Number(double value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

void Print(const char* space, const ProfileConversion& conversion, Rgb8 display) {
  const SrgbValue srgb = conversion.ToSrgb(display);
  std::printf("{\"space\":\"%s\",\"display\":[%d,%d,%d],\"srgb\":[%s,%s,%s],\"rgb8\":[%d,%d,%d],\"outOfGamut\":%s}\n", space,
              display.R, display.G, display.B, Number(srgb.R).c_str(), Number(srgb.G).c_str(), Number(srgb.B).c_str(),
              srgb.Color.R, srgb.Color.G, srgb.Color.B, srgb.OutOfGamut ? "true" : "false");
}

}  // namespace
}  // namespace tintscope

int main(int argc, char* argv[]) {
  using namespace tintscope;
  const int random = argc > 1 ? std::atoi(argv[1]) : 1000;
  const struct {
    const char* Space;  // colorjs.io's name
    test::Bytes Icc;
  } displays[] = {{"p3", test::DisplayP3Profile()}, {"prophoto", test::ProPhotoProfile()}};
  std::mt19937 numbers(20261203);
  for (const auto& display : displays) {
    const ProfileReading reading = ReadIccProfile(display.Icc);
    if (!reading.Problem.empty() || reading.Conversion->IsIdentity()) {
      std::fprintf(stderr, "the %s profile does not convert: %s\n", display.Space, reading.Problem.c_str());
      return 1;
    }
    for (int r = 0; r < 256; r += 17)
      for (int g = 0; g < 256; g += 17)
        for (int b = 0; b < 256; b += 17) Print(display.Space, *reading.Conversion, {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    for (int i = 0; i < random; ++i)
      Print(display.Space, *reading.Conversion,
            {std::uint8_t(numbers() % 256), std::uint8_t(numbers() % 256), std::uint8_t(numbers() % 256)});
  }
  return 0;
}
