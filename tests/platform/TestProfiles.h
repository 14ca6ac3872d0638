#pragma once
// ICC profiles for the tests, made with Little CMS: wide-gamut and odd-curved displays, sRGB in
// other encodings, and bytes that are no profile. Also the oracle Little CMS's own transicc
// gives for them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintscope::test {

using Bytes = std::vector<std::uint8_t>;

// Display P3: the P3 primaries, D65, the sRGB transfer curve.
Bytes DisplayP3Profile();
// ProPhoto RGB as CSS Color 4 defines it: its primaries, D50, gamma 1.8 with a linear toe
// (Y = X / 16 below X = 1/32).
Bytes ProPhotoProfile();
// Adobe RGB's primaries with a curve given as a 256-entry table (gamma 2.2 bent by a sine).
Bytes TabulatedProfile();
// sRGB itself: Little CMS's own (v4, parametric), and one whose curves are 1024-entry tables
// (as profiles of the v2 days carry it).
Bytes SrgbProfile();
Bytes TabulatedSrgbProfile();
// A CIE Lab profile: a valid profile, but of no RGB display.
Bytes LabProfile();

// The profile written to a file in a fresh folder of the test's; the path.
std::string WriteProfileFile(const Bytes& profile, const std::string& name);

// transicc's sRGB values (0 to 255, unclamped) of the display values, converted relative
// colorimetric from the profile in the file; nothing when it fails.
std::optional<std::vector<std::vector<double>>> TransiccToSrgb(const std::string& profileFile,
                                                              const std::vector<std::vector<int>>& display);

}  // namespace tintscope::test
