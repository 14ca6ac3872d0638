#pragma once
// The fallback to X11 on a Wayland desktop: reads go through a first source (the screen-cast
// portal) until it fails for good, then through the X11 server, which there is XWayland and
// shows only the windows of X clients. The switch is said in one line, with why the first
// source failed.

#include <functional>
#include <memory>
#include <string>

#include "ScreenSource.h"

namespace tintscope {

class FallbackScreenSource final : public ScreenSource {
 public:
  // What the first source calls, once, on the thread that reads, when it has failed for good:
  // why, a clause without its full stop. Not during a read, so the switch never splits one.
  using FailureCall = std::function<void(const std::string& why)>;
  using MakeFirst = std::function<std::unique_ptr<ScreenSource>(FailureCall)>;
  using MakeFallback = std::function<std::unique_ptr<ScreenSource>()>;

  // makeFirst is called at once, with the call that switches; makeFallback at the switch.
  FallbackScreenSource(const MakeFirst& makeFirst, MakeFallback makeFallback);

  bool GetCursorPos(TPoint& position) override;
  DesktopContext GetDesktopContext() override;
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override;
  void ReleaseDesktopContext(DesktopContext context) override;
  // The answers of the source read through at the time.
  SourceReadiness Readiness() const override;
  bool ReadsFromAnyThread() const override;
  std::string WhyLost() const override;

  ScreenSource& First() const { return *first_; }
  bool FellBack() const { return fallback_ != nullptr; }

 private:
  void Switch(const std::string& why);
  ScreenSource& Current() const { return fallback_ ? *fallback_ : *first_; }

  MakeFallback makeFallback_;
  // Kept to the end once failed: it may still be inside the call that told of its failure.
  std::unique_ptr<ScreenSource> first_;
  std::unique_ptr<ScreenSource> fallback_;
};

}  // namespace tintscope
