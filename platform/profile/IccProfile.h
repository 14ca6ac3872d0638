#pragma once
// A display's ICC profile made into the conversion from its values to sRGB, with Little CMS.
// Built once when the profile is read; converting a value then costs one pass through the
// transform, no allocation.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ProfileConversion.h"

namespace tintscope {

struct ProfileReading {
  // Never null: the identity for no profile, an sRGB one, or one that cannot be used.
  std::shared_ptr<const ProfileConversion> Conversion;
  std::string Description;  // the profile's own description, as UTF-8; empty when it has none
  // Why the bytes cannot be used, as a clause ("not an ICC profile: ..."); empty when they can.
  // A profile that cannot be used is treated as sRGB.
  std::string Problem;
};

// What the bytes of a profile give. No bytes: no profile, the identity, no problem.
// A profile counts as sRGB (and gives the identity) when converting with it moves no value of
// a 17-step grid over the RGB cube by a whole 8-bit step: that holds for the published
// encodings of sRGB whatever their MD5 or description (v4 parametric curves, v2 tables; the
// ICC's sRGB2014, which Windows and Wine give a monitor by default, moves pure green's red by
// half a step), and for no profile whose difference can be seen.
ProfileReading ReadIccProfile(std::span<const std::uint8_t> icc);

}  // namespace tintscope
