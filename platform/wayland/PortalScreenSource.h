#pragma once
// The screen read on Wayland: the desktop portal shares the monitors as PipeWire streams with
// the cursor position as metadata, and every read looks at the newest frames. Until the
// portal has answered (and the user agreed, the first time) there is no context, so the
// readout waits. When the portal cannot or may not share, one line on stderr says why, and
// reads go to the fallback source when there is one.
// The portal speaks through the event loop of the thread that creates this source, which must
// be the thread that reads from it.

#include <functional>
#include <memory>
#include <string>

#include "ScreenSource.h"

namespace tintscope {

class PipeWireCapture;
class PortalScreenCast;

class PortalScreenSource final : public ScreenSource {
 public:
  struct Options {
    // Ask first whether the portal reports the cursor as metadata (without it there is no
    // position to read at); fail at once when it does not.
    bool CheckCursorModes = true;
    // Where reads go after a failure; none: the readout waits.
    std::function<std::unique_ptr<ScreenSource>()> Fallback;
    // Where the restore token is kept; RestoreTokenPath() when empty.
    std::string TokenPath;
  };
  enum class State { Starting, Streaming, FellBack, Failed };

  explicit PortalScreenSource(Options options);
  ~PortalScreenSource() override;
  PortalScreenSource(const PortalScreenSource&) = delete;
  PortalScreenSource& operator=(const PortalScreenSource&) = delete;

  bool GetCursorPos(TPoint& position) override;
  DesktopContext GetDesktopContext() override;
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override;
  void ReleaseDesktopContext(DesktopContext context) override;

  State CurrentState() const { return state_; }

 private:
  void OnFailed(int failure, const std::string& detail);

  Options options_;
  State state_ = State::Starting;
  std::unique_ptr<PortalScreenCast> portal_;
  std::unique_ptr<PipeWireCapture> capture_;
  std::unique_ptr<ScreenSource> fallback_;
};

}  // namespace tintscope
