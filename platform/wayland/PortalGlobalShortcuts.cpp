#include "PortalGlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>
#include <atomic>
#include <utility>

#include "PortalNames.h"

namespace tintscope {

namespace {

using portal::RequestInterface, portal::ResponseCancelled;
const QString& PortalService = portal::Service;
const QString& PortalPath = portal::Path;
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
constexpr int ProbeTimeoutMs = 5000;

// Tokens of their own kind: the screen cast's calls, on the same bus connection, count theirs
// from 1 too, and two calls with one token would share one Request path and its answer.
QString NextToken() {
  static std::atomic<unsigned> counter{0};
  return QStringLiteral("tintscopekeys%1").arg(++counter);
}

// One shortcut as the portal takes it: (sa{sv}).
struct PortalShortcut {
  QString Id;
  QVariantMap Options;
};

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& shortcut) {
  out.beginStructure();
  out << shortcut.Id << shortcut.Options;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& shortcut) {
  in.beginStructure();
  in >> shortcut.Id >> shortcut.Options;
  in.endStructure();
  return in;
}

}  // namespace

}  // namespace tintscope

Q_DECLARE_METATYPE(tintscope::PortalShortcut)

namespace tintscope {

QString PortalTrigger(const KeyCombination& keys) {
  QStringList parts;
  if (keys.Modifiers & ModCtrl) parts << QStringLiteral("CTRL");
  if (keys.Modifiers & ModAlt) parts << QStringLiteral("ALT");
  if (keys.Modifiers & ModShift) parts << QStringLiteral("SHIFT");
  if (keys.Modifiers & ModSuper) parts << QStringLiteral("LOGO");
  parts << QString::fromUtf8(keys.Key->XkbName.data(), static_cast<qsizetype>(keys.Key->XkbName.size()));
  return parts.join(QLatin1Char('+'));
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection& bus) : bus_(bus) {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
  if (!session_.isEmpty())
    bus_.call(
        QDBusMessage::createMethodCall(PortalService, session_, portal::SessionInterface, QStringLiteral("Close")),
        QDBus::NoBlock);
}

void PortalGlobalShortcuts::Bind(std::vector<GlobalKey> keys, Answer answer) {
  keys_ = std::move(keys);
  answer_ = std::move(answer);
  if (!session_.isEmpty()) {
    BindNow();
    return;
  }
  if (step_ != Step::Idle) return;  // the session is on its way; the keys go once it is there
  if (!bus_.isConnected()) {
    AnswerAll("no session bus to ask the desktop for global shortcuts");
    return;
  }
  // The portal exports the interface only where a backend of the desktop implements it.
  step_ = Step::Probe;
  QDBusMessage get = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << ShortcutsInterface << QStringLiteral("version");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, ProbeTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (reply.isError()) {
      step_ = Step::Idle;
      AnswerAll(NoPortal);
      return;
    }
    bus_.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    Call(Step::CreateSession, QStringLiteral("CreateSession"), {},
         {{QStringLiteral("session_handle_token"), NextToken()}});
  });
}

void PortalGlobalShortcuts::BindNow() {
  QList<PortalShortcut> shortcuts;
  for (const GlobalKey& key : keys_)
    shortcuts.push_back({QString::fromStdString(key.Id),
                         {{QStringLiteral("description"), QString::fromStdString(key.Description)},
                          {QStringLiteral("preferred_trigger"), PortalTrigger(key.Keys)}}});
  Call(Step::BindShortcuts, QStringLiteral("BindShortcuts"),
       {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()}, {});
}

void PortalGlobalShortcuts::Call(Step step, const QString& method, const QList<QVariant>& arguments, QVariantMap options) {
  step_ = step;
  const QString token = NextToken();
  WatchRequest(portal::RequestPath(bus_, token));
  auto* watcher = new QDBusPendingCallWatcher(
      portal::Call(bus_, ShortcutsInterface, method, arguments, std::move(options), token), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (step_ != step) return;
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      step_ = Step::Idle;
      AnswerAll("the desktop's global shortcuts failed: " + reply.error().message().toStdString());
      return;
    }
    if (reply.value().path() != requestPath_) WatchRequest(reply.value().path());
  });
}

void PortalGlobalShortcuts::WatchRequest(const QString& path) {
  if (!requestPath_.isEmpty())
    bus_.disconnect(PortalService, requestPath_, RequestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
  requestPath_ = path;
  bus_.connect(PortalService, requestPath_, RequestInterface, QStringLiteral("Response"), this,
               SLOT(onResponse(uint, QVariantMap)));
}

void PortalGlobalShortcuts::onResponse(uint response, const QVariantMap& results) {
  const Step step = step_;
  step_ = Step::Idle;
  if (response != 0) {
    AnswerAll(response == ResponseCancelled ? "the desktop's global shortcuts were declined"
                                            : "the desktop could not give global shortcuts");
    return;
  }
  if (step == Step::CreateSession) {
    session_ = results.value(QStringLiteral("session_handle")).toString();
    if (session_.isEmpty()) {
      AnswerAll("the desktop's global shortcuts gave no session");
      return;
    }
    BindNow();
    return;
  }
  if (step != Step::BindShortcuts) return;
  QList<PortalShortcut> bound;
  results.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> bound;
  for (const GlobalKey& key : keys_) {
    const bool found = std::any_of(bound.begin(), bound.end(),
                                   [&](const PortalShortcut& s) { return s.Id == QString::fromStdString(key.Id); });
    if (answer_) answer_(key.Id, found ? "" : "the desktop did not bind " + key.Keys.Text());
  }
}

void PortalGlobalShortcuts::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                        const QVariantMap&) {
  if (session.path() != session_) return;
  for (const GlobalKey& key : keys_)
    if (QString::fromStdString(key.Id) == id && key.Pressed) {
      const std::function<void()> pressed = key.Pressed;  // what it does may bind the keys anew
      pressed();
      return;
    }
}

void PortalGlobalShortcuts::AnswerAll(const std::string& problem) {
  if (!answer_) return;
  for (const GlobalKey& key : keys_) answer_(key.Id, problem);
}

}  // namespace tintscope
