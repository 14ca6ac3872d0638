#include "PlatformDisplayProfiles.h"
#include "PlatformLog.h"

namespace tintscope {

Q_LOGGING_CATEGORY(ProfileLog, "tintscope.profile", QtInfoMsg)

std::string ProfileProblemLine(const DisplayProfile& profile) {
  return "the colour profile for " + profile.Monitor + " (from " + profile.Source + ") cannot be used: " + profile.Problem +
         "; its values are taken as sRGB.";
}

void SayProfileProblem(const DisplayProfile& profile) { qCWarning(ProfileLog, "%s", ProfileProblemLine(profile).c_str()); }

}  // namespace tintscope
