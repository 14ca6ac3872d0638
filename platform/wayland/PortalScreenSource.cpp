#include "PortalScreenSource.h"

#include <QDBusConnection>

#include <algorithm>
#include <cstdio>

#include "PipeWireCapture.h"
#include "PortalScreenCast.h"
#include "RestoreTokenFile.h"

namespace tintscope {

namespace {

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

}  // namespace

PortalScreenSource::PortalScreenSource(Options options) : options_(std::move(options)) {
  if (options_.TokenPath.empty()) options_.TokenPath = RestoreTokenPath();
  portal_ = std::make_unique<PortalScreenCast>(
      QDBusConnection::sessionBus(),
      [this](PortalScreenCast::Started started) {
        if (!started.RestoreToken.isEmpty()) SaveRestoreToken(options_.TokenPath, started.RestoreToken.toStdString());
        capture_ = std::make_unique<PipeWireCapture>(started.PipeWireFd, started.Streams);
        state_ = State::Streaming;
      },
      [this](PortalScreenCast::Failure failure, const QString& detail) {
        OnFailed(static_cast<int>(failure), detail.toStdString());
      });
  portal_->Start(QString::fromStdString(LoadRestoreToken(options_.TokenPath)), options_.CheckCursorModes);
}

PortalScreenSource::~PortalScreenSource() {
  capture_.reset();  // stop reading before the portal session closes
  portal_.reset();
}

void PortalScreenSource::OnFailed(int failure, const std::string& detail) {
  capture_.reset();
  if (options_.Fallback) {
    std::fprintf(stderr, "tintscope: %s. Reading through X11 instead (XWayland windows only).\n",
                 Why(static_cast<PortalScreenCast::Failure>(failure), detail).c_str());
    fallback_ = options_.Fallback();
    state_ = State::FellBack;
  } else {
    std::fprintf(stderr, "tintscope: %s.\n", Why(static_cast<PortalScreenCast::Failure>(failure), detail).c_str());
    state_ = State::Failed;
  }
}

bool PortalScreenSource::GetCursorPos(TPoint& position) {
  if (fallback_) return fallback_->GetCursorPos(position);
  return capture_ && capture_->CursorPosition(position);
}

DesktopContext PortalScreenSource::GetDesktopContext() {
  if (fallback_) return fallback_->GetDesktopContext();
  if (!capture_ || !capture_->Lock()) return 0;
  return reinterpret_cast<DesktopContext>(capture_.get());
}

TColor PortalScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  if (fallback_) return fallback_->GetPixel(context, x, y);
  if (!capture_ || context != reinterpret_cast<DesktopContext>(capture_.get())) return -1;
  return capture_->PixelAt(x, y);
}

void PortalScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                   std::int32_t height, std::span<TColor> pixels) {
  if (fallback_) return fallback_->GetPixels(context, left, top, width, height, pixels);
  if (!capture_ || context != reinterpret_cast<DesktopContext>(capture_.get())) {
    std::fill(pixels.begin(), pixels.end(), TColor{-1});
    return;
  }
  capture_->PixelsAt(left, top, width, height, pixels);
}

void PortalScreenSource::ReleaseDesktopContext(DesktopContext context) {
  if (fallback_) {
    fallback_->ReleaseDesktopContext(context);
    return;
  }
  if (capture_ && context == reinterpret_cast<DesktopContext>(capture_.get())) capture_->Unlock();
}

}  // namespace tintscope
