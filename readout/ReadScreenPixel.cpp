#include "ReadScreenPixel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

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

void CheckSide(std::int32_t side) {
  if (side < 1 || side > MaxRegionSide || side % 2 == 0)
    throw std::invalid_argument("no square of side " + std::to_string(side) + " around a pixel");
}

ScreenRegion ReadRegion(ScreenSource& source, DesktopContext context, TPoint centre, std::int32_t side) {
  ScreenRegion region;
  region.Centre = centre;
  region.Size = side;
  region.Pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), -1);
  // A corner below the coordinates' range is held at its end (all of it lies off the screen
  // then); the sources clip what lies off the screen.
  const auto corner = [radius = side / 2](std::int32_t c) {
    const std::int64_t low = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{c} - radius, low));
  };
  source.GetPixels(context, corner(centre.X), corner(centre.Y), side, side, region.Pixels);
  return region;
}

}  // namespace

std::optional<ScreenSample> TryReadScreenPixel(ScreenSource& source, ScreenRegion* around, std::int32_t side) {
  if (around) CheckSide(side);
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
  if (around) *around = ReadRegion(source, context, sample.Position, side);
  return sample;
}

ScreenSample ReadScreenPixel(ScreenSource& source, ScreenRegion* around, std::int32_t side) {
  const std::optional<ScreenSample> sample = TryReadScreenPixel(source, around, side);
  if (!sample) NoContext();
  return *sample;
}

ScreenRegion ReadScreenRegion(ScreenSource& source, TPoint centre, std::int32_t side) {
  CheckSide(side);
  const DesktopContext context = TakeContext(source);
  const DesktopContextGuard guard(source, context);
  return ReadRegion(source, context, centre, side);
}

}  // namespace tintscope
