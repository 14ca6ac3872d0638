#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include "ShmBufferIntegration.h"
#include "WindowDisplay.h"

namespace tintscope {

namespace {

constexpr char IntegrationVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";

}  // namespace

void PrepareWindowDisplay() {
  // On Wayland, windows in shared memory without the graphics driver: named only where Qt will
  // find the plugin, since a name Qt cannot load costs the windows their title bars. X11 and
  // the other platforms do not read the name.
  if (qEnvironmentVariableIsSet(IntegrationVariable)) return;
  const QString programFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
  for (const QString& folder : {programFolder, QLibraryInfo::path(QLibraryInfo::PluginsPath)}) {
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(ShmBufferIntegrationFile)))) {
      qputenv(IntegrationVariable, ShmBufferIntegrationKey);
      return;
    }
  }
}

}  // namespace tintscope
