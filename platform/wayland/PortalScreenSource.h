#pragma once
// The screen read on Wayland: the desktop portal shares the monitors as PipeWire streams with
// the cursor position as metadata, and every read looks at the newest frames. Until the
// portal has answered (and the user agreed, the first time) there is no context, so the
// readout waits. When the portal cannot or may not share, sharing has failed for good: one
// line on stderr says why, or whoever takes over is told why (Options::OnFailure).
// When sharing ends (PipeWire goes away, a stream fails or stops, the portal closes the
// session), one line says so and one new session is asked for with the stored restore token,
// which needs no dialog while the token holds (after PipeWire went away, once it is back); if
// that fails too, it has failed for good as above.
// A desktop that agrees to share but sends no picture (a stream never linked, or a compositor
// that only sends frames it never draws) leaves the readout waiting: that wait is said too.
// The portal speaks through the event loop of the thread that creates this source, which must
// be the thread that reads from it; every ending is handled there.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ScreenSource.h"

class QObject;

namespace tintscope {

class PipeWireCapture;
class PortalScreenCast;

class PortalScreenSource final : public ScreenSource {
 public:
  struct Options {
    // Ask first whether the portal reports the cursor as metadata (without it there is no
    // position to read at); fail at once when it does not.
    bool CheckCursorModes = true;
    // Told once, on this source's thread, when sharing has failed for good, with why (a clause
    // without its full stop); the source says nothing of it then. Without it, the source says
    // why in one line, and the readout waits.
    std::function<void(const std::string& why)> OnFailure;
    // Where the restore token is kept; RestoreTokenPath() when empty.
    std::string TokenPath;
    // The D-Bus address where the portal answers; the session bus when empty.
    std::string BusAddress;
    // How long after the portal's answer the first picture of the screen may take before the
    // wait is said (the readout goes on waiting for it).
    std::chrono::milliseconds PictureWait{10000};
  };
  enum class State { Starting, Streaming, Failed };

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
  // Starting until the portal has answered and the streams carry a frame and the cursor (also
  // while a new session replaces one that ended); Lost once sharing has failed for good.
  SourceReadiness Readiness() const override;
  // Why sharing failed has been said (or given to OnFailure) as it failed.
  std::string WhyLost() const override { return "screen sharing through the portal failed, as said above"; }

  State CurrentState() const { return state_; }
  // Which session is the current one: each session asked for, a new one after an ending too,
  // has the next number.
  std::uint64_t CurrentSession() const { return session_; }

 private:
  struct Ending;
  void StartSession();
  void StartSessionOncePipeWireAnswers();
  void Post(const Ending& ending);
  void OnEnded(const Ending& ending);
  void Fail(const std::string& why);
  void WatchForFirstPicture(std::uint64_t session);

  Options options_;
  State state_ = State::Starting;
  std::uint64_t session_ = 0;  // which session the callbacks in flight speak for
  bool retried_ = false;       // the current session is the one new try after an ending
  std::unique_ptr<QObject> context_;  // where endings are delivered; gone with this source
  std::unique_ptr<PortalScreenCast> portal_;
  std::unique_ptr<PipeWireCapture> capture_;
};

}  // namespace tintscope
