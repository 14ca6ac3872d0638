#include "IccProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace tintscope {

namespace {

// Little CMS speaks through its context's handler: the first message is kept, as the reason.
struct Messages {
  std::string First;
};

void KeepMessage(cmsContext context, cmsUInt32Number /*code*/, const char* text) {
  auto* messages = static_cast<Messages*>(cmsGetContextUserData(context));
  if (messages != nullptr && messages->First.empty() && text != nullptr) messages->First = text;
}

// The transform and the context it was made in, which must outlive it.
struct LcmsTransform {
  std::unique_ptr<Messages> Said = std::make_unique<Messages>();
  cmsContext Context = nullptr;
  cmsHTRANSFORM Transform = nullptr;

  LcmsTransform() {
    Context = cmsCreateContext(nullptr, Said.get());
    if (Context != nullptr) cmsSetLogErrorHandlerTHR(Context, KeepMessage);
  }
  ~LcmsTransform() {
    if (Transform != nullptr) cmsDeleteTransform(Transform);
    if (Context != nullptr) cmsDeleteContext(Context);
  }
  LcmsTransform(const LcmsTransform&) = delete;
  LcmsTransform& operator=(const LcmsTransform&) = delete;
};

struct ProfileHandle {
  cmsHPROFILE Handle = nullptr;
  explicit ProfileHandle(cmsHPROFILE handle) : Handle(handle) {}
  ~ProfileHandle() {
    if (Handle != nullptr) cmsCloseProfile(Handle);
  }
  ProfileHandle(const ProfileHandle&) = delete;
  ProfileHandle& operator=(const ProfileHandle&) = delete;
};

// A rounded component can be clamped without changing: 8-bit 0 holds down to -0.5/255.
constexpr double LowestInGamut = -0.5 / 255;
constexpr double HighestInGamut = 1 + 0.5 / 255;

std::uint8_t Clamped8(double encoded) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
}

// sRGB's transfer curve, mirrored below 0 as CSS Color 4 extends it, so that a colour outside
// sRGB keeps its distance from the gamut on both sides.
double EncodeSrgb(double linear) {
  const double magnitude = std::abs(linear);
  const double encoded = magnitude <= 0.0031308 ? 12.92 * magnitude : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
  return std::copysign(encoded, linear);
}

// Relative colorimetric, in doubles and unbounded, to linear-light sRGB, then encoded here:
// a colour outside sRGB comes out with components below 0 or above 1 rather than clamped
// where it cannot be seen.
class LcmsConversion final : public ProfileConversion {
 public:
  explicit LcmsConversion(std::unique_ptr<LcmsTransform> transform) : transform_(std::move(transform)) {}

  bool IsIdentity() const override { return false; }

  SrgbValue ToSrgb(Rgb8 display) const override {
    SrgbValue value;
    ToSrgb(std::span<const Rgb8>(&display, 1), std::span<SrgbValue>(&value, 1));
    return value;
  }

  void ToSrgb(std::span<const Rgb8> display, std::span<SrgbValue> out) const override {
    if (out.size() != display.size()) {
      ProfileConversion::ToSrgb(display, out);  // says so
      return;
    }
    constexpr std::size_t Batch = 256;
    std::array<double, 3 * Batch> in{};
    std::array<double, 3 * Batch> converted{};
    for (std::size_t start = 0; start < display.size(); start += Batch) {
      const std::size_t count = std::min(Batch, display.size() - start);
      for (std::size_t i = 0; i < count; ++i) {
        in[3 * i] = display[start + i].R / 255.0;
        in[3 * i + 1] = display[start + i].G / 255.0;
        in[3 * i + 2] = display[start + i].B / 255.0;
      }
      cmsDoTransform(transform_->Transform, in.data(), converted.data(), static_cast<cmsUInt32Number>(count));
      for (std::size_t i = 0; i < count; ++i) out[start + i] = Value(&converted[3 * i]);
    }
  }

  // The largest distance, in 8-bit steps, by which the conversion moves a value of the grid.
  double LargestMove(int steps) const {
    std::vector<Rgb8> grid;
    for (int r = 0; r < steps; ++r)
      for (int g = 0; g < steps; ++g)
        for (int b = 0; b < steps; ++b)
          grid.push_back({static_cast<std::uint8_t>(r * 255 / (steps - 1)), static_cast<std::uint8_t>(g * 255 / (steps - 1)),
                          static_cast<std::uint8_t>(b * 255 / (steps - 1))});
    std::vector<SrgbValue> out(grid.size());
    ToSrgb(grid, out);
    double largest = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const double moves[] = {out[i].R * 255 - grid[i].R, out[i].G * 255 - grid[i].G, out[i].B * 255 - grid[i].B};
      for (const double move : moves) largest = std::isfinite(move) ? std::max(largest, std::abs(move)) : HUGE_VAL;
    }
    return largest;
  }

 private:
  static SrgbValue Value(const double* rgb) {
    SrgbValue value;
    double* components[] = {&value.R, &value.G, &value.B};
    std::uint8_t* bytes[] = {&value.Color.R, &value.Color.G, &value.Color.B};
    for (int c = 0; c < 3; ++c) {
      double v = EncodeSrgb(rgb[c]);
      // A profile can be written so that its curves give no number; that colour is not shown
      // by sRGB either.
      if (!std::isfinite(v)) {
        v = 0;
        value.OutOfGamut = true;
      }
      if (v < LowestInGamut || v > HighestInGamut) value.OutOfGamut = true;
      *components[c] = v;
      *bytes[c] = Clamped8(v);
    }
    return value;
  }

  std::unique_ptr<LcmsTransform> transform_;
};

void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A wide character's code unit: 16 bits on Windows, 32 elsewhere.
std::uint32_t Unit(wchar_t unit) {
  if constexpr (sizeof(wchar_t) == 2) return static_cast<std::uint16_t>(unit);
  return static_cast<std::uint32_t>(unit);
}

// The description in UTF-8 (Little CMS gives it in wide characters: UTF-16 on Windows, UTF-32
// elsewhere). Characters that name none (lone surrogates, beyond Unicode) become U+FFFD.
std::string Description(cmsHPROFILE profile) {
  const cmsUInt32Number bytes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
  if (bytes < sizeof(wchar_t)) return {};
  std::wstring wide(bytes / sizeof(wchar_t), L'\0');
  cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", wide.data(), bytes);
  std::string text;
  for (std::size_t i = 0; i < wide.size() && wide[i] != L'\0'; ++i) {
    std::uint32_t code = Unit(wide[i]);
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < wide.size()) {
      const std::uint32_t low = Unit(wide[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) code = 0xFFFD;
    AppendUtf8(text, code);
  }
  return text;
}

std::string SpaceName(std::uint32_t space) {
  std::string name(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((space >> (24 - 8 * i)) & 0xFF);
    name[static_cast<std::size_t>(i)] = c >= 0x20 && c < 0x7F ? c : '?';
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

ProfileReading Unusable(std::string why, const LcmsTransform& lcms, std::string description = {}) {
  if (!lcms.Said->First.empty()) why += " (" + lcms.Said->First + ")";
  // Said in one line, whatever Little CMS quoted from the bytes.
  std::replace_if(why.begin(), why.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
  return {SharedIdentity(), std::move(description), std::move(why)};
}

}  // namespace

std::shared_ptr<const ProfileConversion> SharedIdentity() {
  return {std::shared_ptr<void>(), &IdentityConversion()};
}

const ProfileReading& ProfileReadings::Of(std::span<const std::uint8_t> icc, const std::string& key, bool& fresh,
                                          const std::string& problem) {
  auto found = readings_.find(key);
  fresh = found == readings_.end();
  if (fresh) {
    ProfileReading reading = problem.empty() ? ReadIccProfile(icc) : ProfileReading{SharedIdentity(), {}, problem};
    found = readings_.emplace(key, std::move(reading)).first;
  }
  used_.insert(&found->second);
  return found->second;
}

void ProfileReadings::End() {
  for (auto it = readings_.begin(); it != readings_.end();) it = used_.count(&it->second) != 0 ? std::next(it) : readings_.erase(it);
}

ProfileReading ReadIccProfile(std::span<const std::uint8_t> icc) {
  const std::shared_ptr<const ProfileConversion> identity = SharedIdentity();
  if (icc.empty()) return {identity, {}, {}};
  auto lcms = std::make_unique<LcmsTransform>();
  if (lcms->Context == nullptr) return Unusable("no memory for the colour conversion", *lcms);
  const ProfileHandle display(cmsOpenProfileFromMemTHR(lcms->Context, icc.data(), static_cast<cmsUInt32Number>(icc.size())));
  if (display.Handle == nullptr) return Unusable("not an ICC profile", *lcms);
  std::string description = Description(display.Handle);
  // The header's colour space, read from the bytes (Little CMS opened them, so the header is
  // there): as Little CMS's enumeration, a value it does not name would be no valid one.
  const std::uint32_t space = std::uint32_t{icc[16]} << 24 | std::uint32_t{icc[17]} << 16 | std::uint32_t{icc[18]} << 8 | icc[19];
  if (space != static_cast<std::uint32_t>(cmsSigRgbData))
    return Unusable("a profile of " + SpaceName(space) + " values, not a display's RGB", *lcms, std::move(description));
  // sRGB's primaries and white with a straight curve: the curve is applied after, unbounded.
  constexpr cmsCIExyY white{0.3127, 0.3290, 1.0};
  constexpr cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* straight = cmsBuildGamma(lcms->Context, 1.0);
  cmsToneCurve* curves[3] = {straight, straight, straight};
  const ProfileHandle srgb(straight != nullptr ? cmsCreateRGBProfileTHR(lcms->Context, &white, &primaries, curves) : nullptr);
  if (straight != nullptr) cmsFreeToneCurve(straight);
  if (srgb.Handle == nullptr) return Unusable("no sRGB profile to convert to", *lcms, std::move(description));
  lcms->Transform = cmsCreateTransformTHR(lcms->Context, display.Handle, TYPE_RGB_DBL, srgb.Handle, TYPE_RGB_DBL,
                                          INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  if (lcms->Transform == nullptr)
    return Unusable("a profile from which no conversion to sRGB can be made", *lcms, std::move(description));
  auto conversion = std::make_shared<LcmsConversion>(std::move(lcms));
  if (conversion->LargestMove(17) < 1) return {identity, std::move(description), {}};
  return {std::move(conversion), std::move(description), {}};
}

}  // namespace tintscope
