#pragma once
// What the platforms' monitor profiles share: the list of the monitors' profiles, looked
// through for a point and read again when the platform has said something changed; each
// profile made into its conversion once and kept while a monitor uses it; a profile that
// cannot be used said once, when it is first read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DisplayProfiles.h"
#include "IccProfile.h"

namespace tintscope {

class MonitorProfiles : public DisplayProfiles {
 public:
  std::shared_ptr<const DisplayProfile> ProfileAt(TPoint point) final;
  std::vector<std::shared_ptr<const DisplayProfile>> Profiles() final;
  std::uint64_t Generation() const final { return generation_; }

 protected:
  explicit MonitorProfiles(ProblemCall onProblem) : onProblem_(std::move(onProblem)) {}

  // Whether the platform has said, since the last reading, that the profiles or the monitors
  // changed.
  virtual bool Changed() = 0;
  // Every monitor's profile, made with Monitor, in the order a point is looked for; fallback:
  // which of them stands for a point off every monitor. None: one sRGB screen.
  virtual std::vector<std::shared_ptr<const DisplayProfile>> ReadMonitors(std::size_t& fallback) = 0;
  // A monitor's profile from the bytes found at source (none: sRGB, and no source). key: the
  // bytes and whatever else changes what they mean; problem: why they cannot be used, known
  // before they are read (the identity then).
  std::shared_ptr<const DisplayProfile> Monitor(std::string name, MonitorArea area, const std::string& source,
                                                std::vector<std::uint8_t> icc, const std::string& key,
                                                const std::string& problem = {});
  // Reads every monitor's profile; the platforms' constructors call it once they are ready.
  void Read();

 private:
  ProblemCall onProblem_;
  ProfileReadings readings_;
  std::vector<std::shared_ptr<const DisplayProfile>> said_;      // found unusable in the reading under way
  std::vector<std::shared_ptr<const DisplayProfile>> profiles_;  // never empty once read
  std::size_t fallback_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace tintscope
