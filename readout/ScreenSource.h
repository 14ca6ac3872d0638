#pragma once
// What a platform offers for reading the screen: the four steps of one read, and the read of
// a small rectangle beside the pixel's.

#include <cstdint>
#include <span>
#include <string>

#include "ColorTypes.h"

namespace tintscope {

// A drawing context on the whole desktop, origin at the screen origin. 0 means none.
using DesktopContext = std::uintptr_t;

// Whether reads can be had: Starting while the source is still getting ready (a read finds no
// context yet, a later one may: TryReadScreenPixel answers none then rather than an error),
// Lost once no read ever will again. Ready does not promise that
// every read succeeds: one may still find no context now and then.
enum class SourceReadiness { Starting, Ready, Lost };

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;

  // The cursor position in screen coordinates; false when the platform cannot tell it.
  virtual bool GetCursorPos(TPoint& position) = 0;
  // A context covering the whole desktop, or 0 when none can be had.
  virtual DesktopContext GetDesktopContext() = 0;
  // The pixel at (x, y) as 0x00BBGGRR, or -1 (0xFFFFFFFF) when the point cannot be read.
  virtual TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) = 0;
  // The pixels of the width x height rectangle at (left, top), row by row into pixels (which
  // holds width * height), in one request to the screen; each exactly as GetPixel gives it,
  // -1 where the point cannot be read (off the screen, or the whole read failing).
  virtual void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                         std::int32_t height, std::span<TColor> pixels) = 0;
  // Gives the context back; called once for every context obtained.
  virtual void ReleaseDesktopContext(DesktopContext context) = 0;
  // A source that is ready from the start and never lost keeps this answer.
  virtual SourceReadiness Readiness() const { return SourceReadiness::Ready; }
  // Once Lost before any read: why, as a clause for "cannot read the screen: ...".
  virtual std::string WhyLost() const { return "no display to read from"; }
  // Whether it may be read on another thread than the one that made it, one thread at a time:
  // one thread's reads all end before another's begin.
  virtual bool ReadsFromAnyThread() const { return false; }
};

}  // namespace tintscope
