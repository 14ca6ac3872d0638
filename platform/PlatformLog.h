#pragma once
// The platform rooms' logging categories. Info and warnings are on by default: they are the
// one-line messages for the user. Debug messages show each step, for whoever turns them on:
// QT_LOGGING_RULES="tintscope.portal.debug=true" (or tintscope.*.debug=true for every room).

#include <QLoggingCategory>

namespace tintscope {

// tintscope.portal: the screen-cast portal and the PipeWire capture (wayland/, in the
// portal's module).
Q_DECLARE_LOGGING_CATEGORY(PortalLog)
// tintscope.linux: which screen source the program reads through, and the fallback to X11
// (linux/).
Q_DECLARE_LOGGING_CATEGORY(LinuxLog)
// tintscope.profile: the monitors' colour profiles (a profile that cannot be used).
Q_DECLARE_LOGGING_CATEGORY(ProfileLog)
struct DisplayProfile;
// Says, through ProfileLog, why profile cannot be used.
void SayProfileProblem(const DisplayProfile& profile);

}  // namespace tintscope
