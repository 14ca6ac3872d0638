#include "ColordDisplayProfiles.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QObject>

#include <cmath>
#include <utility>

#include "PlatformLog.h"

namespace tintscope {

namespace {

const QString MutterService = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString MutterPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
const QString ColordService = QStringLiteral("org.freedesktop.ColorManager");
const QString ColordPath = QStringLiteral("/org/freedesktop/ColorManager");
const QString DeviceInterface = QStringLiteral("org.freedesktop.ColorManager.Device");
const QString ProfileInterface = QStringLiteral("org.freedesktop.ColorManager.Profile");
constexpr int CallTimeoutMs = 2000;
// Profiles are rarely above a megabyte; a larger file is no display's.
constexpr qint64 LargestProfile = qint64{16} * 1024 * 1024;

struct MonitorName {
  QString Connector, Vendor, Product, Serial;
};

MonitorName ReadName(const QDBusArgument& argument) {
  MonitorName name;
  argument.beginStructure();
  argument >> name.Connector >> name.Vendor >> name.Product >> name.Serial;
  argument.endStructure();
  return name;
}

// A property of an object of colord's; an invalid value when it cannot be had.
QVariant Property(QDBusConnection& bus, const QString& path, const QString& interface, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(ColordService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << interface << name;
  const QDBusMessage reply = bus.call(get, QDBus::Block, CallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QList<QDBusObjectPath> Paths(const QVariant& value) {
  QList<QDBusObjectPath> paths;
  if (value.canConvert<QDBusArgument>()) {
    value.value<QDBusArgument>() >> paths;
  } else {
    paths = value.value<QList<QDBusObjectPath>>();
  }
  return paths;
}

}  // namespace

// Marks the profiles as changed when mutter or colord says so.
class ColordNotices : public QObject {
  Q_OBJECT
 public:
  bool Take() { return std::exchange(changed_, false); }
 public slots:
  void Notice() { changed_ = true; }

 private:
  bool changed_ = false;
};

std::vector<LogicalMonitor> LogicalMonitors(const QList<QVariant>& state) {
  std::vector<LogicalMonitor> logical;
  if (state.size() < 4 || !state[1].canConvert<QDBusArgument>() || !state[2].canConvert<QDBusArgument>()) return logical;
  // The monitors' current modes give the sizes: a((ssss)a(siiddada{sv})a{sv}).
  QMap<QString, QPair<int, int>> sizes;
  const QDBusArgument monitors = state[1].value<QDBusArgument>();
  monitors.beginArray();
  while (!monitors.atEnd()) {
    monitors.beginStructure();
    const MonitorName name = ReadName(monitors);
    monitors.beginArray();
    while (!monitors.atEnd()) {
      QString id;
      int width = 0, height = 0;
      double refresh = 0, preferredScale = 0;
      QList<double> scales;
      QVariantMap properties;
      monitors.beginStructure();
      monitors >> id >> width >> height >> refresh >> preferredScale >> scales >> properties;
      monitors.endStructure();
      if (properties.value(QStringLiteral("is-current")).toBool()) sizes[name.Connector] = {width, height};
    }
    monitors.endArray();
    QVariantMap properties;
    monitors >> properties;
    monitors.endStructure();
  }
  monitors.endArray();
  // In the logical layout a monitor covers its mode's size divided by its scale; in the
  // physical one, its mode's size.
  const QVariantMap layout = qdbus_cast<QVariantMap>(state[3]);
  const bool logicalLayout = layout.value(QStringLiteral("layout-mode")).toUInt() == 1;

  // a(iiduba(ssss)a{sv}): x, y, scale, transform, primary, monitors, properties.
  const QDBusArgument logicalMonitors = state[2].value<QDBusArgument>();
  logicalMonitors.beginArray();
  while (!logicalMonitors.atEnd()) {
    int x = 0, y = 0;
    double scale = 1;
    uint transform = 0;
    bool primary = false;
    logicalMonitors.beginStructure();
    logicalMonitors >> x >> y >> scale >> transform >> primary;
    std::vector<MonitorName> names;
    logicalMonitors.beginArray();
    while (!logicalMonitors.atEnd()) names.push_back(ReadName(logicalMonitors));
    logicalMonitors.endArray();
    QVariantMap properties;
    logicalMonitors >> properties;
    logicalMonitors.endStructure();
    if (names.empty()) continue;
    auto [width, height] = sizes.value(names.front().Connector);
    if (transform % 2 == 1) std::swap(width, height);  // turned a quarter or three
    if (logicalLayout && scale > 0) {
      width = static_cast<int>(std::lround(width / scale));
      height = static_cast<int>(std::lround(height / scale));
    }
    LogicalMonitor monitor{names.front().Connector.toStdString(), names.front().Vendor.toStdString(),
                           names.front().Product.toStdString(), names.front().Serial.toStdString(), {x, y, width, height}};
    // The primary monitor first: it stands for points off every monitor.
    logical.insert(primary ? logical.begin() : logical.end(), std::move(monitor));
  }
  logicalMonitors.endArray();
  return logical;
}

ColordDisplayProfiles::ColordDisplayProfiles(QDBusConnection session, QDBusConnection system, ProblemCall onProblem)
    : MonitorProfiles(std::move(onProblem)),
      session_(std::move(session)),
      system_(std::move(system)),
      notices_(std::make_unique<ColordNotices>()) {
  session_.connect(MutterService, MutterPath, MutterService, QStringLiteral("MonitorsChanged"), notices_.get(),
                   SLOT(Notice()));
  for (const char* signal : {"Changed", "DeviceAdded", "DeviceRemoved", "DeviceChanged", "ProfileAdded", "ProfileRemoved",
                             "ProfileChanged"})
    system_.connect(ColordService, ColordPath, ColordService, QString::fromLatin1(signal), notices_.get(), SLOT(Notice()));
  Read();
}

ColordDisplayProfiles::~ColordDisplayProfiles() = default;

bool ColordDisplayProfiles::Changed() { return notices_->Take(); }

std::string ColordDisplayProfiles::ProfileFile(const LogicalMonitor& monitor) {
  QDBusMessage find = QDBusMessage::createMethodCall(ColordService, ColordPath, ColordService, QStringLiteral("GetDevicesByKind"));
  find << QStringLiteral("display");
  const QDBusMessage found = system_.call(find, QDBus::Block, CallTimeoutMs);
  if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty()) {
    if (!colordSaid_) qCDebug(ProfileLog, "colord does not answer (%s): every monitor is taken as sRGB", qUtf8Printable(found.errorMessage()));
    colordSaid_ = true;
    return {};
  }
  for (const QDBusObjectPath& device : Paths(found.arguments().constFirst())) {
    const QString path = device.path();
    const auto metadata = qdbus_cast<QMap<QString, QString>>(Property(system_, path, DeviceInterface, QStringLiteral("Metadata")));
    const auto text = [&](const char* name) { return Property(system_, path, DeviceInterface, QString::fromLatin1(name)).toString().toStdString(); };
    const bool same = metadata.value(QStringLiteral("XRANDR_name")).toStdString() == monitor.Connector ||
                      (text("Vendor") == monitor.Vendor && text("Model") == monitor.Product && text("Serial") == monitor.Serial);
    if (!same) continue;
    const QList<QDBusObjectPath> profiles = Paths(Property(system_, path, DeviceInterface, QStringLiteral("Profiles")));
    if (profiles.isEmpty()) return {};
    return Property(system_, profiles.constFirst().path(), ProfileInterface, QStringLiteral("Filename")).toString().toStdString();
  }
  return {};
}

std::vector<std::shared_ptr<const DisplayProfile>> ColordDisplayProfiles::ReadMonitors(std::size_t& fallback) {
  fallback = 0;
  const QDBusMessage state = session_.call(
      QDBusMessage::createMethodCall(MutterService, MutterPath, MutterService, QStringLiteral("GetCurrentState")), QDBus::Block,
      CallTimeoutMs);
  std::vector<std::shared_ptr<const DisplayProfile>> profiles;
  for (const LogicalMonitor& monitor : LogicalMonitors(state.arguments())) {
    const std::string file = ProfileFile(monitor);
    std::vector<std::uint8_t> icc;
    std::string unreadable;
    if (!file.empty()) {
      QFile profile(QString::fromStdString(file));
      if (!profile.open(QIODevice::ReadOnly) || profile.size() <= 0 || profile.size() > LargestProfile) {
        unreadable = "the file cannot be read";
      } else {
        const QByteArray bytes = profile.readAll();
        icc.assign(bytes.begin(), bytes.end());
      }
    }
    const std::string key = unreadable + std::string(icc.begin(), icc.end());
    profiles.push_back(Monitor(monitor.Connector, monitor.Area, "colord: " + file, std::move(icc), key, unreadable));
  }
  return profiles;
}

}  // namespace tintscope

#include "ColordDisplayProfiles.moc"
