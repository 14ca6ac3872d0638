#pragma once
// The monitors' profiles on a GNOME Wayland desktop: the monitors as mutter lays them out
// (org.gnome.Mutter.DisplayConfig on the session bus, in the desktop's logical pixels, where the
// portal's streams lie), and each one's default profile as colord holds it for the display
// device mutter registered for that connector (org.freedesktop.ColorManager on the system bus:
// the device whose XRANDR_name is the connector, else whose vendor, model and serial are the
// monitor's). Read at the start and again when mutter says the monitors changed or colord that
// a device or profile did; those notices come through the event loop of the thread that made
// this object. Without colord every monitor is sRGB, said once in the debug log.

#include <QDBusConnection>

#include <memory>
#include <string>
#include <vector>

#include "MonitorProfiles.h"

namespace tintscope {

class ColordNotices;

// A monitor as mutter's GetCurrentState describes it.
struct LogicalMonitor {
  std::string Connector, Vendor, Product, Serial;  // of its first monitor
  MonitorArea Area;                                // in logical pixels
};

// The logical monitors of a GetCurrentState reply (its arguments in order); none when it is
// not one.
std::vector<LogicalMonitor> LogicalMonitors(const QList<QVariant>& currentState);

class ColordDisplayProfiles final : public MonitorProfiles {
 public:
  // session: where mutter answers; system: where colord does.
  ColordDisplayProfiles(QDBusConnection session, QDBusConnection system, ProblemCall onProblem = {});
  ~ColordDisplayProfiles() override;
  ColordDisplayProfiles(const ColordDisplayProfiles&) = delete;
  ColordDisplayProfiles& operator=(const ColordDisplayProfiles&) = delete;

 private:
  bool Changed() override;
  std::vector<std::shared_ptr<const DisplayProfile>> ReadMonitors(std::size_t& fallback) override;
  // colord's default profile for the monitor: its file; empty when it has none.
  std::string ProfileFile(const LogicalMonitor& monitor);

  QDBusConnection session_;
  QDBusConnection system_;
  std::unique_ptr<ColordNotices> notices_;
  bool colordSaid_ = false;
};

}  // namespace tintscope
