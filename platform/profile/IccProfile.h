#pragma once
// A display's ICC profile made into the conversion from its values to sRGB, with Little CMS.
// Built once when the profile is read; converting a value then costs one pass through the
// transform, no allocation.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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

// The identity, shared: it lives for the whole run, so the pointer owns nothing.
std::shared_ptr<const ProfileConversion> SharedIdentity();

// The readings of the profiles a platform found, each made once and kept while a monitor uses
// it, so that reading the monitors again after a change rebuilds no transform that stayed.
class ProfileReadings {
 public:
  // Starts a pass over every monitor's profile.
  void Begin() { used_.clear(); }
  // The reading of icc, under key (the bytes, and whatever else changes what they mean): made
  // now (fresh) when no earlier pass made it, else the one made then. problem, when not empty,
  // is why the bytes cannot be used before they are read at all (the identity then).
  const ProfileReading& Of(std::span<const std::uint8_t> icc, const std::string& key, bool& fresh,
                           const std::string& problem = {});
  // Ends the pass: the readings it did not ask for go.
  void End();

 private:
  std::map<std::string, ProfileReading> readings_;
  std::set<const ProfileReading*> used_;
};

}  // namespace tintscope
