#pragma once
// What each monitor's colour profile says its pixels mean: a new kind of read beside the screen
// source. Every platform that can tell implements it; where one cannot, every monitor is sRGB,
// said as such (Source empty).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ColorTypes.h"
#include "ProfileConversion.h"

namespace tintscope {

struct MonitorArea {
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool Contains(TPoint p) const {
    return p.X >= X && std::int64_t{p.X} - X < Width && p.Y >= Y && std::int64_t{p.Y} - Y < Height;
  }
  friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

struct DisplayProfile {
  std::string Monitor;  // the platform's name for the monitor: "DP-1", "Xinerama screen 1", "\\.\DISPLAY1"
  MonitorArea Area;     // where it lies on the screen, in the screen source's coordinates
  // Where the profile was found: "RandR output DP-1", "root window _ICC_PROFILE_1",
  // "Windows: C:\...\x.icm", "colord: /path/x.icc". Empty when none was: the monitor is sRGB.
  std::string Source;
  std::string Description;        // the profile's own description; empty without one
  std::vector<std::uint8_t> Icc;  // the profile's bytes as found; empty when none
  // Why the profile found cannot be used, as a clause: it is then treated as sRGB. Empty when
  // it can (or there is none).
  std::string Problem;
  // From this monitor's values to sRGB; never null. Made when the profile is read, once.
  std::shared_ptr<const ProfileConversion> Conversion;
};

class DisplayProfiles {
 public:
  // Told once for every profile that cannot be used, when it is read.
  using ProblemCall = std::function<void(const DisplayProfile&)>;

  virtual ~DisplayProfiles() = default;
  // The profile of the monitor holding point; of the first monitor when none does. Reads the
  // profiles again first when the platform has said that they or the monitors changed since;
  // otherwise it costs no request to the system.
  virtual std::shared_ptr<const DisplayProfile> ProfileAt(TPoint point) = 0;
  // Every place a profile is taken from, in the order ProfileAt looks through them (likewise
  // read again first when something changed).
  virtual std::vector<std::shared_ptr<const DisplayProfile>> Profiles() = 0;
  // Counts the readings: it changes every time the profiles have been read again.
  virtual std::uint64_t Generation() const = 0;
};

}  // namespace tintscope
