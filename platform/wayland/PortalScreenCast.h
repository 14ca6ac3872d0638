#pragma once
// One screen-cast session with the desktop portal (org.freedesktop.portal.ScreenCast) over the
// session bus: CreateSession, SelectSources (monitors, cursor as metadata, persistent), Start,
// OpenPipeWireRemote. Every step is asynchronous: a call returns a Request object whose Response
// signal carries the result, delivered by the event loop of the thread that owns this object.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "PipeWireCapture.h"

class QDBusPendingCallWatcher;

namespace tintscope {

class PortalScreenCast : public QObject {
  Q_OBJECT

 public:
  struct Started {
    int PipeWireFd = -1;  // the caller owns it
    std::vector<StreamPlacement> Streams;
    QString RestoreToken;  // empty when the portal gave none
  };
  enum class Failure { NoPortal, NoCursorMetadata, Refused, Error, Closed };
  using StartedHandler = std::function<void(Started)>;
  using FailedHandler = std::function<void(Failure, const QString& detail)>;

  PortalScreenCast(QDBusConnection bus, StartedHandler onStarted, FailedHandler onFailed);
  ~PortalScreenCast() override;  // closes the portal session

  // Asks whether the portal offers the cursor as metadata first (fails with NoPortal or
  // NoCursorMetadata when it does not), then starts. restoreToken may be empty.
  void Start(const QString& restoreToken, bool checkCursorModes);

 private slots:
  void onResponse(uint response, const QVariantMap& results);
  void onSessionClosed(const QVariantMap& details);

 private:
  enum class Step { Idle, Probe, CreateSession, SelectSources, Start, OpenRemote, Running, Done };

  void Call(Step step, const QString& method, const QList<QVariant>& arguments, QVariantMap options);
  void Fail(Failure failure, const QString& detail);
  void CreateSession();
  void SelectSources();
  void StartCast();
  void OpenRemote();
  void WatchRequest(const QString& path);
  void UnwatchRequest();

  QDBusConnection bus_;
  StartedHandler onStarted_;
  FailedHandler onFailed_;
  Step step_ = Step::Idle;
  QString restoreToken_;
  QString requestPath_;
  QString sessionPath_;
  Started started_;
};

}  // namespace tintscope
