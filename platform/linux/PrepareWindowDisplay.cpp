#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include "WaylandPlugins.h"
#include "WindowDisplay.h"

namespace tintscope {

void PrepareWindowDisplay() {
  // On Wayland, windows in shared memory without the graphics driver, and a title bar with the
  // buttons each window asks for: each plugin named only where Qt will find it, since a name
  // Qt cannot load costs the windows their title bars. X11 does not read the names.
  const QString programFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
  const QString folders[] = {programFolder, QLibraryInfo::path(QLibraryInfo::PluginsPath)};
  for (const WaylandPlugin& plugin : WaylandPlugins) {
    if (qEnvironmentVariableIsSet(plugin.Variable)) continue;
    for (const QString& folder : folders) {
      if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(plugin.File)))) {
        qputenv(plugin.Variable, plugin.Key);
        break;
      }
    }
  }
}

}  // namespace tintscope
