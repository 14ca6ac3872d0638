#include "TestProfiles.h"

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tintscope::test {

namespace {

Bytes Saved(cmsHPROFILE profile, const char* description) {
  if (profile == nullptr) throw std::runtime_error("the test profile could not be made");
  if (description != nullptr) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
  }
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

Bytes RgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, cmsToneCurve* curve, const char* description) {
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  return Saved(profile, description);
}

constexpr cmsCIExyY D65{0.3127, 0.3290, 1.0};
constexpr cmsCIExyY D50{0.3457, 0.3585, 1.0};

cmsToneCurve* SrgbCurve() {
  const cmsFloat64Number parameters[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

}  // namespace

Bytes DisplayP3Profile() {
  return RgbProfile(D65, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, SrgbCurve(), "Display P3 (test)");
}

Bytes ProPhotoProfile() {
  // Little CMS's type 4 is the ICC's five-parameter curve: Y = (aX + b)^g from d up, cX below.
  const cmsFloat64Number parameters[] = {1.8, 1, 0, 1.0 / 16, 1.0 / 32};
  return RgbProfile(D50, {{0.734699, 0.265301, 1}, {0.159597, 0.840403, 1}, {0.036598, 0.000105, 1}},
                    cmsBuildParametricToneCurve(nullptr, 4, parameters), "ProPhoto gamma 1.8 (test)");
}

Bytes TabulatedProfile() {
  cmsUInt16Number table[256];
  for (int i = 0; i < 256; ++i) {
    const double x = i / 255.0;
    const double y = std::pow(x, 2.2) + 0.03 * std::sin(x * 3.14159265358979);
    table[i] = static_cast<cmsUInt16Number>(std::lround(std::fmin(1.0, std::fmax(0.0, y)) * 65535));
  }
  return RgbProfile(D65, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildTabulatedToneCurve16(nullptr, 256, table),
                    "Adobe RGB tabulated (test)");
}

Bytes SrgbProfile() { return Saved(cmsCreate_sRGBProfile(), nullptr); }

Bytes TabulatedSrgbProfile() {
  cmsFloat32Number table[1024];
  for (int i = 0; i < 1024; ++i) {
    const double x = i / 1023.0;
    table[i] = static_cast<cmsFloat32Number>(x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4));
  }
  return RgbProfile(D65, {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, cmsBuildTabulatedToneCurveFloat(nullptr, 1024, table),
                    "sRGB, tabulated (test)");
}

Bytes LabProfile() { return Saved(cmsCreateLab4Profile(nullptr), "Lab (test)"); }

std::string WriteProfileFile(const Bytes& profile, const std::string& name) {
  char folder[] = "/tmp/tintscope-profiles-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no folder for the test profile");
  const std::string path = std::string(folder) + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(profile.data()), static_cast<std::streamsize>(profile.size()));
  return path;
}

std::optional<std::vector<std::vector<double>>> TransiccToSrgb(const std::string& profileFile,
                                                              const std::vector<std::vector<int>>& display) {
  // Unbounded and without a precalculated table, relative colorimetric, one line a colour.
  const std::string inputFile = profileFile + ".in";
  {
    std::ofstream input(inputFile);
    for (const auto& rgb : display) input << rgb.at(0) << " " << rgb.at(1) << " " << rgb.at(2) << "\n";
  }
  const std::string command = "transicc -n -t1 -c0 -i'" + profileFile + "' -o'*sRGB' <'" + inputFile + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  if (pclose(pipe) != 0) return std::nullopt;
  std::istringstream lines(output);
  std::vector<std::vector<double>> srgb;
  for (std::size_t i = 0; i < display.size(); ++i) {
    std::vector<double> rgb(3);
    if (!(lines >> rgb[0] >> rgb[1] >> rgb[2])) return std::nullopt;
    srgb.push_back(rgb);
  }
  return srgb;
}

}  // namespace tintscope::test
