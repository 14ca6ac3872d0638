#include "PortalScreenCast.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "PlatformLog.h"
#include "PortalNames.h"

namespace tintscope {

namespace {

using portal::RequestInterface, portal::SessionInterface, portal::ResponseCancelled, portal::ResponseOther;
const QString& PortalService = portal::Service;
const QString& PortalPath = portal::Path;
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");

constexpr uint SourceMonitor = 1;
constexpr uint CursorMetadata = 4;
constexpr uint PersistUntilRevoked = 2;
constexpr int ProbeTimeoutMs = 5000;

// Request and session objects are named by our bus name and a token: tokens must not repeat
// within the process, as all sessions share the one connection and the portal may still hold
// an old session's objects. (The keys' portal calls, on the same connection, have tokens of
// their own kind.)
QString NextToken() {
  static std::atomic<unsigned> counter{0};
  return QStringLiteral("tintscope%1").arg(++counter);
}

// Stream properties come as a{sv} whose position and size are (ii) structures.
bool ReadPair(const QVariant& value, std::int32_t& first, std::int32_t& second) {
  if (!value.canConvert<QDBusArgument>()) return false;
  const QDBusArgument argument = value.value<QDBusArgument>();
  argument.beginStructure();
  int a = 0, b = 0;
  argument >> a >> b;
  argument.endStructure();
  first = a;
  second = b;
  return true;
}

std::vector<StreamPlacement> ReadStreams(const QVariant& value) {
  std::vector<StreamPlacement> streams;
  if (!value.canConvert<QDBusArgument>()) return streams;
  const QDBusArgument argument = value.value<QDBusArgument>();
  argument.beginArray();
  while (!argument.atEnd()) {
    uint node = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node >> properties;
    argument.endStructure();
    StreamPlacement place;
    place.NodeId = node;
    ReadPair(properties.value(QStringLiteral("position")), place.Position.X, place.Position.Y);
    ReadPair(properties.value(QStringLiteral("size")), place.Width, place.Height);
    streams.push_back(place);
  }
  argument.endArray();
  return streams;
}

}  // namespace

PortalScreenCast::PortalScreenCast(QDBusConnection bus, StartedHandler onStarted, FailedHandler onFailed)
    : bus_(std::move(bus)), onStarted_(std::move(onStarted)), onFailed_(std::move(onFailed)) {}

PortalScreenCast::~PortalScreenCast() {
  UnwatchRequest();
  if (!sessionPath_.isEmpty()) {
    bus_.disconnect(PortalService, sessionPath_, SessionInterface, QStringLiteral("Closed"), this,
                    SLOT(onSessionClosed(QVariantMap)));
    // Sent without waiting: the portal ends the streams when the session closes.
    bus_.send(QDBusMessage::createMethodCall(PortalService, sessionPath_, SessionInterface, QStringLiteral("Close")));
  }
  if (started_.PipeWireFd >= 0) close(started_.PipeWireFd);
}

void PortalScreenCast::Start(const QString& restoreToken, bool checkCursorModes) {
  restoreToken_ = restoreToken;
  qCDebug(PortalLog) << "starting a screen-cast session" << (restoreToken.isEmpty() ? "without" : "with")
                      << "a restore token";
  if (!bus_.isConnected()) {
    Fail(Failure::NoPortal, QStringLiteral("no session bus"));
    return;
  }
  if (!checkCursorModes) {
    CreateSession();
    return;
  }
  step_ = Step::Probe;
  QDBusMessage get = QDBusMessage::createMethodCall(PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << ScreenCastInterface << QStringLiteral("AvailableCursorModes");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, ProbeTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (step_ != Step::Probe) return;
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (reply.isError()) {
      Fail(Failure::NoPortal, reply.error().message());
      return;
    }
    qCDebug(PortalLog) << "the portal's cursor modes:" << reply.value().variant().toUInt();
    if ((reply.value().variant().toUInt() & CursorMetadata) == 0) {
      Fail(Failure::NoCursorMetadata, QString());
      return;
    }
    CreateSession();
  });
}

void PortalScreenCast::Call(Step step, const QString& method, const QList<QVariant>& arguments, QVariantMap options) {
  step_ = step;
  const QString token = NextToken();
  WatchRequest(portal::RequestPath(bus_, token));
  qCDebug(PortalLog) << "calling" << method << "answer expected on" << requestPath_;
  auto* watcher = new QDBusPendingCallWatcher(
      portal::Call(bus_, ScreenCastInterface, method, arguments, std::move(options), token), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (step_ != step) return;
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      Fail(reply.error().type() == QDBusError::ServiceUnknown ? Failure::NoPortal : Failure::Error,
           reply.error().message());
      return;
    }
    // Portals older than the predictable path answer on the path they return.
    if (reply.value().path() != requestPath_) WatchRequest(reply.value().path());
  });
}

void PortalScreenCast::WatchRequest(const QString& path) {
  UnwatchRequest();
  requestPath_ = path;
  bus_.connect(PortalService, requestPath_, RequestInterface, QStringLiteral("Response"), this,
               SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenCast::UnwatchRequest() {
  if (requestPath_.isEmpty()) return;
  bus_.disconnect(PortalService, requestPath_, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
  requestPath_.clear();
}

void PortalScreenCast::CreateSession() {
  Call(Step::CreateSession, QStringLiteral("CreateSession"), {},
       {{QStringLiteral("session_handle_token"), NextToken()}});
}

void PortalScreenCast::SelectSources() {
  QVariantMap options{{QStringLiteral("types"), QVariant::fromValue(SourceMonitor)},
                      {QStringLiteral("multiple"), true},
                      {QStringLiteral("cursor_mode"), QVariant::fromValue(CursorMetadata)},
                      {QStringLiteral("persist_mode"), QVariant::fromValue(PersistUntilRevoked)}};
  if (!restoreToken_.isEmpty()) options.insert(QStringLiteral("restore_token"), restoreToken_);
  Call(Step::SelectSources, QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(sessionPath_))},
       options);
}

void PortalScreenCast::StartCast() {
  Call(Step::Start, QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(sessionPath_)), QString()}, {});
}

void PortalScreenCast::OpenRemote() {
  step_ = Step::OpenRemote;
  UnwatchRequest();
  QDBusMessage message =
      QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, QStringLiteral("OpenPipeWireRemote"));
  message << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap();
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (step_ != Step::OpenRemote) return;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
    if (reply.isError() || !reply.value().isValid()) {
      Fail(Failure::Error, reply.isError() ? reply.error().message() : QStringLiteral("no PipeWire connection"));
      return;
    }
    // A copy of our own, which no program we might start inherits (the reply closes its own).
    const int fd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      Fail(Failure::Error, QStringLiteral("the PipeWire connection could not be kept: %1").arg(std::strerror(errno)));
      return;
    }
    qCDebug(PortalLog) << "PipeWire connection opened";
    step_ = Step::Running;
    Started started = started_;
    started.PipeWireFd = fd;
    onStarted_(std::move(started));
  });
}

void PortalScreenCast::onResponse(uint response, const QVariantMap& results) {
  UnwatchRequest();
  qCDebug(PortalLog) << "the portal answered" << response << "with" << results.keys();
  if (response == ResponseCancelled) {
    Fail(Failure::Refused, QString());
    return;
  }
  if (response == ResponseOther) {
    // What xdg-desktop-portal answers when no backend of this desktop offers screen casting,
    // as well as when the backend failed.
    Fail(Failure::Error, QStringLiteral("the portal ended the request, as it does where no portal backend of this "
                                        "desktop casts the screen"));
    return;
  }
  if (response != 0) {
    Fail(Failure::Error, QStringLiteral("the portal answered %1").arg(response));
    return;
  }
  switch (step_) {
    case Step::CreateSession:
      sessionPath_ = results.value(QStringLiteral("session_handle")).toString();
      if (sessionPath_.isEmpty()) {
        Fail(Failure::Error, QStringLiteral("no session handle"));
        return;
      }
      qCDebug(PortalLog) << "session" << sessionPath_;
      bus_.connect(PortalService, sessionPath_, SessionInterface, QStringLiteral("Closed"), this,
                   SLOT(onSessionClosed(QVariantMap)));
      SelectSources();
      break;
    case Step::SelectSources:
      StartCast();
      break;
    case Step::Start:
      started_.Streams = ReadStreams(results.value(QStringLiteral("streams")));
      started_.RestoreToken = results.value(QStringLiteral("restore_token")).toString();
      for (const StreamPlacement& place : started_.Streams)
        qCDebug(PortalLog) << "stream: node" << place.NodeId << "at" << place.Position.X << place.Position.Y << "size"
                            << place.Width << place.Height;
      if (started_.Streams.empty()) {
        Fail(Failure::Error, QStringLiteral("no monitor was shared"));
        return;
      }
      OpenRemote();
      break;
    default:
      break;
  }
}

void PortalScreenCast::onSessionClosed(const QVariantMap&) {
  qCDebug(PortalLog) << "the portal closed the session";
  sessionPath_.clear();
  Fail(Failure::Closed, QString());
}

void PortalScreenCast::Fail(Failure failure, const QString& detail) {
  if (step_ == Step::Done) return;
  step_ = Step::Done;
  UnwatchRequest();
  qCDebug(PortalLog) << "the session failed:" << static_cast<int>(failure) << detail;
  onFailed_(failure, detail);
}

}  // namespace tintscope
