#pragma once
// What every call to the desktop portal names: its service and object, the Request objects its
// calls answer through, and the path of such a Request, which the portal builds from the
// caller's bus name and a token of the caller's; and such a call.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tintscope::portal {

inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A Request's Response codes besides 0, success.
constexpr uint ResponseCancelled = 1;
constexpr uint ResponseOther = 2;  // "ended in some other way"

// Where the Response to a call made with handle_token token comes: it may come before the
// call's reply, so it is listened for first.
inline QString RequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Calls method of the portal's interface with arguments and then options, which name token as
// the handle_token of the Request that will answer (listen on RequestPath first).
inline QDBusPendingCall Call(const QDBusConnection& bus, const QString& interface, const QString& method,
                             QList<QVariant> arguments, QVariantMap options, const QString& token) {
  options.insert(QStringLiteral("handle_token"), token);
  QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, interface, method);
  message.setArguments(arguments << options);
  return bus.asyncCall(message);
}

}  // namespace tintscope::portal
