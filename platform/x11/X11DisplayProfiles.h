#pragma once
// The monitors' profiles on X11, as the "ICC Profiles in X" convention and colord lay them
// down: the _ICC_PROFILE property of a RandR output holds the profile of the monitor on that
// output; otherwise the root window's _ICC_PROFILE holds the first Xinerama screen's, and
// _ICC_PROFILE_n the n-th's (counted as Xinerama lists them). A monitor with neither is sRGB.
// The profiles are read at the start and again when the server says a profile, an output or
// the layout changed (PropertyNotify on the root, RandR's notifications); it keeps a connection
// of its own for that, so that its events are nobody else's. On a server of several X screens
// (several root windows), the default screen's monitors.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MonitorProfiles.h"

struct xcb_connection_t;

namespace tintscope {

class X11DisplayProfiles final : public MonitorProfiles {
 public:
  // Connects to displayName, or to $DISPLAY when it is null. Without a connection there is one
  // monitor, sRGB.
  explicit X11DisplayProfiles(const char* displayName = nullptr, ProblemCall onProblem = {});
  ~X11DisplayProfiles() override;
  X11DisplayProfiles(const X11DisplayProfiles&) = delete;
  X11DisplayProfiles& operator=(const X11DisplayProfiles&) = delete;


 private:
  // Takes the server's notifications so far; true when one says the profiles may have changed.
  bool Changed() override;
  std::vector<std::shared_ptr<const DisplayProfile>> ReadMonitors(std::size_t& fallback) override;
  // The profile a property holds; format: the property's item size.
  std::shared_ptr<const DisplayProfile> Property(std::string monitor, MonitorArea area, const std::string& source,
                                                 std::vector<std::uint8_t> icc, std::uint8_t format);
  std::uint32_t Atom(const std::string& name, bool onlyIfExists);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint8_t randrEvents_ = 0;  // the first event number of RandR; 0 without RandR 1.2
  std::uint32_t iccAtom_ = 0;
  std::vector<std::uint32_t> rootAtoms_;  // _ICC_PROFILE, _ICC_PROFILE_1, ... for the screens there are
};

}  // namespace tintscope
