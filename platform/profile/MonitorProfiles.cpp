#include "MonitorProfiles.h"

#include <algorithm>
#include <utility>

namespace tintscope {

std::shared_ptr<const DisplayProfile> MonitorProfiles::Monitor(std::string name, MonitorArea area, const std::string& source,
                                                               std::vector<std::uint8_t> icc, const std::string& key,
                                                               const std::string& problem) {
  auto profile = std::make_shared<DisplayProfile>();
  profile->Monitor = std::move(name);
  profile->Area = area;
  if (!icc.empty() || !problem.empty()) profile->Source = source;
  bool fresh = false;
  const ProfileReading& reading = readings_.Of(icc, key, fresh, problem);
  profile->Conversion = reading.Conversion;
  profile->Description = reading.Description;
  profile->Problem = reading.Problem;
  profile->Icc = std::move(icc);
  if (fresh && !profile->Problem.empty()) said_.push_back(profile);
  return profile;
}

void MonitorProfiles::Read() {
  ++generation_;
  readings_.Begin();
  said_.clear();
  std::size_t fallback = 0;
  std::vector<std::shared_ptr<const DisplayProfile>> profiles = ReadMonitors(fallback);
  if (profiles.empty()) {
    profiles.push_back(Monitor("the screen", {}, {}, {}, {}));
    fallback = 0;
  }
  readings_.End();
  profiles_ = std::move(profiles);
  fallback_ = std::min(fallback, profiles_.size() - 1);
  if (onProblem_)
    for (const auto& profile : said_) onProblem_(*profile);
  said_.clear();
}

std::shared_ptr<const DisplayProfile> MonitorProfiles::ProfileAt(TPoint point) {
  if (Changed()) Read();
  for (const auto& profile : profiles_)
    if (profile->Area.Contains(point)) return profile;
  return profiles_[fallback_];
}

std::vector<std::shared_ptr<const DisplayProfile>> MonitorProfiles::Profiles() {
  if (Changed()) Read();
  return profiles_;
}

}  // namespace tintscope
