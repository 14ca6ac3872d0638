#pragma once
// Keys from any window on Wayland, where a client sees only the keys sent to its own windows:
// the desktop's GlobalShortcuts portal binds them (and may ask the user first) and signals each
// press. KDE Plasma offers it from 5.27; GNOME 43 does not, and then every key is answered so.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include "GlobalKeys.h"

namespace tintscope {

class PortalGlobalShortcuts final : public QObject, public GlobalKeys {
  Q_OBJECT

 public:
  // bus: where the portal is asked (the session bus).
  explicit PortalGlobalShortcuts(const QDBusConnection& bus = QDBusConnection::sessionBus());
  ~PortalGlobalShortcuts() override;

  void Bind(std::vector<GlobalKey> keys, Answer answer) override;

  // Why no key can be had, when the portal is missing, as each key is answered.
  static constexpr const char* NoPortal =
      "this desktop offers no global shortcuts (no GlobalShortcuts portal: GNOME 43 has none); in tintscope's own "
      "window K keeps a colour and Pause / Start pause and resume";

 private slots:
  void onResponse(uint response, const QVariantMap& results);
  void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp, const QVariantMap& options);

 private:
  enum class Step { Idle, Probe, CreateSession, BindShortcuts };

  void Call(Step step, const QString& method, const QList<QVariant>& arguments, QVariantMap options);
  void WatchRequest(const QString& path);
  void BindNow();
  void AnswerAll(const std::string& problem);

  QDBusConnection bus_;
  Step step_ = Step::Idle;
  QString requestPath_;
  QString session_;
  std::vector<GlobalKey> keys_;
  Answer answer_;
};

// The trigger the portal is asked for, in the shortcuts' own notation: "CTRL+ALT+SHIFT+c".
QString PortalTrigger(const KeyCombination& keys);

}  // namespace tintscope
