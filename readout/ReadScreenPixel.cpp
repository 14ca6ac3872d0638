#include "ReadScreenPixel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tintscope {

namespace {

class DesktopContextGuard {
 public:
  DesktopContextGuard(ScreenSource& source, DesktopContext context) : source_(source), context_(context) {}
  ~DesktopContextGuard() { source_.ReleaseDesktopContext(context_); }
  DesktopContextGuard(const DesktopContextGuard&) = delete;
  DesktopContextGuard& operator=(const DesktopContextGuard&) = delete;

 private:
  ScreenSource& source_;
  DesktopContext context_;
};

[[noreturn]] void NoContext() { throw ScreenReadError("no desktop drawing context"); }

DesktopContext TakeContext(ScreenSource& source) {
  const DesktopContext context = source.GetDesktopContext();
  if (context == 0) NoContext();
  return context;
}

ScreenRegion ReadRegion(ScreenSource& source, DesktopContext context, TPoint centre) {
  ScreenRegion region;
  region.Centre = centre;
  region.Pixels.assign(static_cast<std::size_t>(ScreenRegion::Side) * ScreenRegion::Side, -1);
  // A corner below the coordinates' range is held at its end (all of it lies off the screen
  // then); the sources clip what lies off the screen.
  const auto corner = [](std::int32_t c) {
    const std::int64_t low = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{c} - ScreenRegion::Radius, low));
  };
  source.GetPixels(context, corner(centre.X), corner(centre.Y), ScreenRegion::Side, ScreenRegion::Side, region.Pixels);
  return region;
}

}  // namespace

std::optional<ScreenSample> TryReadScreenPixel(ScreenSource& source, ScreenRegion* around) {
  ScreenSample sample;
  TPoint position;
  if (source.GetCursorPos(position)) sample.Position = position;

  const DesktopContext context = source.GetDesktopContext();
  if (context == 0) {
    // Asked only now: a starting source that can already be read is read as any other.
    if (source.Readiness() == SourceReadiness::Starting) return std::nullopt;
    NoContext();
  }
  const DesktopContextGuard guard(source, context);
  sample.Color = source.GetPixel(context, sample.Position.X, sample.Position.Y);
  if (around) *around = ReadRegion(source, context, sample.Position);
  return sample;
}

ScreenSample ReadScreenPixel(ScreenSource& source, ScreenRegion* around) {
  const std::optional<ScreenSample> sample = TryReadScreenPixel(source, around);
  if (!sample) NoContext();
  return *sample;
}

ScreenRegion ReadScreenRegion(ScreenSource& source, TPoint centre) {
  const DesktopContext context = TakeContext(source);
  const DesktopContextGuard guard(source, context);
  return ReadRegion(source, context, centre);
}

}  // namespace tintscope
