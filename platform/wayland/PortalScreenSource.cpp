#include "PortalScreenSource.h"

#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>

#include "PipeWireCapture.h"
#include "PlatformLog.h"
#include "PortalScreenCast.h"
#include "RestoreTokenFile.h"

namespace tintscope {

namespace {

// The detail is used only for NoPortal and for Error, which leaves the switch for the last return;
// the other reasons have fixed wording. There is no final full stop because FallBack adds it.
std::string Why(PortalScreenCast::Failure failure, const std::string& detail) {
  using Failure = PortalScreenCast::Failure;
  switch (failure) {
    case Failure::NoPortal:
      return "no screen-cast portal answered (" + detail +
             "); a live readout on Wayland needs xdg-desktop-portal with a backend that shares the screen";
    case Failure::NoCursorMetadata:
      return "this desktop's screen-cast portal does not report the cursor position, which a live readout needs";
    case Failure::Refused:
      return "screen sharing was refused; to allow it, start tintscope again and choose Share in the dialog";
    case Failure::Closed:
      return "screen sharing was stopped; start tintscope again to share the screen";
    case Failure::Error:
      break;
  }
  return "screen sharing failed (" + detail + "); start tintscope again to retry";
}

// How long a new session waits for PipeWire to come back before it is asked for all the same.
constexpr std::chrono::seconds PipeWireWait{10};

// The address is part of the connection name, so two different addresses do not share one named
// connection.
QDBusConnection PortalBus(const std::string& address) {
  if (address.empty()) return QDBusConnection::sessionBus();
  const QString where = QString::fromStdString(address);
  return QDBusConnection::connectToBus(where, QStringLiteral("tintscope-portal ") + where);
}

}  // namespace

// How a session ended: the portal failed or closed it, or its capture ended.
struct PortalScreenSource::Ending {
  std::uint64_t Session = 0;
  bool CaptureEnded = false;
  PortalScreenCast::Failure Failure = PortalScreenCast::Failure::Error;
  std::string Detail;  // what ended the capture, or the portal's detail
  bool PipeWireLost = false;  // the capture ended as PipeWire went away
};

PortalScreenSource::PortalScreenSource(Options options)
    : options_(std::move(options)), context_(std::make_unique<QObject>()) {
  if (options_.TokenPath.empty()) options_.TokenPath = RestoreTokenPath();
  StartSession();
}

PortalScreenSource::~PortalScreenSource() {
  capture_.reset();  // stop reading before the portal session closes
  portal_.reset();
}

void PortalScreenSource::StartSession() {
  const std::uint64_t session = ++session_;
  state_ = State::Starting;
  portal_ = std::make_unique<PortalScreenCast>(
      PortalBus(options_.BusAddress),
      [this, session](const PortalScreenCast::Started& started) {
        if (!started.RestoreToken.isEmpty()) SaveRestoreToken(options_.TokenPath, started.RestoreToken.toStdString());
        capture_ = std::make_unique<PipeWireCapture>(
            started.PipeWireFd, started.Streams, [this, session](const std::string& what, bool connectionLost) {
              Post({session, true, PortalScreenCast::Failure::Error, what, connectionLost});
            });
        // (A capture that could not even start has already posted its ending.)
        state_ = State::Streaming;
        WatchForFirstPicture(session);
      },
      [this, session](PortalScreenCast::Failure failure, const QString& detail) {
        Post({session, false, failure, detail.toStdString()});
      });
  portal_->Start(QString::fromStdString(LoadRestoreToken(options_.TokenPath)), options_.CheckCursorModes);
}

// From any thread (PipeWire's, or inside the portal's own callbacks): handled on the source's
// thread once the current call is over, so that the session can be taken down there.
void PortalScreenSource::Post(const Ending& ending) {
  // Queuing matters even on the same thread: handling an ending at once would destroy the portal
  // or capture whose callback is still running. The ending is copied into the call, and calls
  // still waiting are dropped when context_ is destroyed.
  QMetaObject::invokeMethod(context_.get(), [this, ending] { OnEnded(ending); }, Qt::QueuedConnection);
}

void PortalScreenSource::OnEnded(const Ending& ending) {
  if (ending.Session != session_ || state_ == State::Failed) return;
  qCDebug(PortalLog) << "session" << ending.Session << "ended:" << QString::fromStdString(ending.Detail);
  // A session whose streams ran earns the next ending a new try (one that never got that far
  // does not, so that a desktop which cannot share is not asked again and again).
  if (state_ == State::Streaming && capture_ && capture_->Streamed()) retried_ = false;
  const bool sharingEnded = ending.CaptureEnded || ending.Failure == PortalScreenCast::Failure::Closed;
  capture_.reset();
  portal_.reset();

  if (sharingEnded && !retried_) {
    const std::string what =
        ending.CaptureEnded ? ending.Detail : std::string("the desktop stopped sharing the screen");
    qCInfo(PortalLog, "%s; asking the desktop to share the screen again.", what.c_str());
    retried_ = true;
    if (ending.PipeWireLost)
      StartSessionOncePipeWireAnswers();
    else
      StartSession();
    return;
  }
  Fail(ending.CaptureEnded ? ending.Detail + "; start tintscope again to retry" : Why(ending.Failure, ending.Detail));
}

// The desktop cannot share the screen while PipeWire is away: a session asked for then ends
// in the desktop's dialog (its restore finds nothing to restore), or in the portal waiting on
// a PipeWire that is still starting. So the new session waits until PipeWire answers again,
// or for a while at most.
void PortalScreenSource::StartSessionOncePipeWireAnswers() {
  ++session_;  // an ending of the lost session still on its way finds it over
  state_ = State::Starting;
  const auto giveUp = std::chrono::steady_clock::now() + PipeWireWait;
  auto* poll = new QTimer(context_.get());  // (gone with the source while it waits)
  auto probe = std::make_shared<PipeWireProbe>();
  QObject::connect(poll, &QTimer::timeout, context_.get(), [this, poll, probe, giveUp] {
    if (!probe->Answered() && std::chrono::steady_clock::now() < giveUp) return;
    poll->deleteLater();
    StartSession();
  });
  poll->start(100);
}

void PortalScreenSource::WatchForFirstPicture(std::uint64_t session) {
  QTimer::singleShot(options_.PictureWait, context_.get(), [this, session] {
    if (session != session_ || state_ != State::Streaming || !capture_ || capture_->HasFrame()) return;
    qCInfo(PortalLog,
           "the desktop agreed to share the screen, but no picture of it has come in %lld s; the readout waits for one.",
           static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(options_.PictureWait).count()));
  });
}

void PortalScreenSource::Fail(const std::string& why) {
  state_ = State::Failed;
  if (options_.OnFailure)
    options_.OnFailure(why);
  else
    qCInfo(PortalLog, "%s.", why.c_str());
}

bool PortalScreenSource::GetCursorPos(TPoint& position) {
  return capture_ && capture_->CursorPosition(position);
}

DesktopContext PortalScreenSource::GetDesktopContext() {
  if (!capture_ || !capture_->Lock()) return 0;
  return reinterpret_cast<DesktopContext>(capture_.get());
}

TColor PortalScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  if (!capture_ || context != reinterpret_cast<DesktopContext>(capture_.get())) return -1;
  return capture_->PixelAt(x, y);
}

void PortalScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                   std::int32_t height, std::span<TColor> pixels) {
  if (!capture_ || context != reinterpret_cast<DesktopContext>(capture_.get())) {
    std::fill(pixels.begin(), pixels.end(), TColor{-1});
    return;
  }
  capture_->PixelsAt(left, top, width, height, pixels);
}

void PortalScreenSource::ReleaseDesktopContext(DesktopContext context) {
  if (capture_ && context == reinterpret_cast<DesktopContext>(capture_.get())) capture_->Unlock();
}

SourceReadiness PortalScreenSource::Readiness() const {
  switch (state_) {
    case State::Starting:
      return SourceReadiness::Starting;
    case State::Streaming:
      break;
    case State::Failed:
      return SourceReadiness::Lost;
  }
  // A capture that ended is replaced by a new session, or the source fails.
  TPoint cursor;
  return capture_ && capture_->HasFrame() && capture_->CursorPosition(cursor) ? SourceReadiness::Ready
                                                                              : SourceReadiness::Starting;
}

}  // namespace tintscope
