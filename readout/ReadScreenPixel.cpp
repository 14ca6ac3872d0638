#include "ReadScreenPixel.h"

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

}  // namespace

ScreenSample ReadScreenPixel(ScreenSource& source) {
  ScreenSample sample;
  TPoint position;
  if (source.GetCursorPos(position)) sample.Position = position;

  const DesktopContext context = source.GetDesktopContext();
  if (context == 0) throw ScreenReadError("no desktop drawing context");
  const DesktopContextGuard guard(source, context);
  sample.Color = source.GetPixel(context, sample.Position.X, sample.Position.Y);
  return sample;
}

}  // namespace tintscope
