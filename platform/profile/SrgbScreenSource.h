#pragma once
// A screen source whose pixels are the sRGB values of what another source reads: each pixel
// goes through the profile of the monitor it lies on. Positions are left as they are; a point
// that cannot be read stays -1.

#include <memory>

#include "DisplayProfiles.h"
#include "ScreenSource.h"

namespace tintscope {

class SrgbScreenSource final : public ScreenSource {
 public:
  SrgbScreenSource(std::unique_ptr<ScreenSource> screen, std::unique_ptr<DisplayProfiles> profiles);

  bool GetCursorPos(TPoint& position) override { return screen_->GetCursorPos(position); }
  DesktopContext GetDesktopContext() override { return screen_->GetDesktopContext(); }
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override;
  void ReleaseDesktopContext(DesktopContext context) override { screen_->ReleaseDesktopContext(context); }
  SourceReadiness Readiness() const override { return screen_->Readiness(); }
  std::string WhyLost() const override { return screen_->WhyLost(); }
  // The profiles are read on the thread that reads: one thread at a time is what both ask.
  bool ReadsFromAnyThread() const override { return screen_->ReadsFromAnyThread(); }

 private:
  std::unique_ptr<ScreenSource> screen_;
  std::unique_ptr<DisplayProfiles> profiles_;
};

}  // namespace tintscope
