#include "FallbackScreenSource.h"

#include <utility>

#include "PlatformLog.h"

namespace tintscope {

FallbackScreenSource::FallbackScreenSource(const MakeFirst& makeFirst, MakeFallback makeFallback)
    : makeFallback_(std::move(makeFallback)), first_(makeFirst([this](const std::string& why) { Switch(why); })) {}

void FallbackScreenSource::Switch(const std::string& why) {
  if (fallback_) return;
  qCInfo(LinuxLog, "%s. Reading through X11 instead (XWayland windows only).", why.c_str());
  fallback_ = makeFallback_();
}

bool FallbackScreenSource::GetCursorPos(TPoint& position) { return Current().GetCursorPos(position); }

DesktopContext FallbackScreenSource::GetDesktopContext() { return Current().GetDesktopContext(); }

TColor FallbackScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  return Current().GetPixel(context, x, y);
}

void FallbackScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                     std::int32_t height, std::span<TColor> pixels) {
  Current().GetPixels(context, left, top, width, height, pixels);
}

void FallbackScreenSource::ReleaseDesktopContext(DesktopContext context) { Current().ReleaseDesktopContext(context); }

SourceReadiness FallbackScreenSource::Readiness() const { return Current().Readiness(); }

std::string FallbackScreenSource::WhyLost() const { return Current().WhyLost(); }

bool FallbackScreenSource::ReadsFromAnyThread() const { return Current().ReadsFromAnyThread(); }

}  // namespace tintscope
