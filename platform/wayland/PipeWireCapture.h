#pragma once
// The screen's video streams, received on PipeWire's own thread. Each stream keeps its newest
// frame out of the buffer queue (no copy) until a newer one arrives, and the cursor position
// that the compositor sends along as metadata. The GUI thread reads them between Lock() and
// Unlock(), during which the frames stay as they are.
// A stream that streams but holds no frame asks the compositor for one again, now and then.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ColorTypes.h"

namespace tintscope {

// Where one stream lies on the desktop, in desktop (logical) coordinates. A size of 0 (the
// portal need not say it) means the frame's own size, counted in desktop pixels.
struct StreamPlacement {
  std::uint32_t NodeId = 0;
  TPoint Position;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// Whether the user's PipeWire daemon answers: it takes a connection and answers a round trip
// on it. (A daemon that is starting listens some time before it answers.) Never blocks: each
// call handles what came in since the last, connecting again when the connection failed.
class PipeWireProbe {
 public:
  PipeWireProbe();
  ~PipeWireProbe();
  PipeWireProbe(const PipeWireProbe&) = delete;
  PipeWireProbe& operator=(const PipeWireProbe&) = delete;

  bool Answered();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

class PipeWireCapture {
 public:
  // Told once, on PipeWire's thread (or the constructing one), what ended the capture: the
  // connection failed or was lost, or a stream failed or was stopped; connectionLost when
  // PipeWire itself went away. Never after destruction.
  using EndedHandler = std::function<void(const std::string& what, bool connectionLost)>;

  // Connects to PipeWire through remoteFd (taken over; as from the portal's OpenPipeWireRemote),
  // or to the user's PipeWire daemon when it is -1, and starts one stream per placement.
  PipeWireCapture(int remoteFd, const std::vector<StreamPlacement>& streams, EndedHandler onEnded = {});
  ~PipeWireCapture();
  PipeWireCapture(const PipeWireCapture&) = delete;
  PipeWireCapture& operator=(const PipeWireCapture&) = delete;

  // True once any stream has streamed: linked to the screen, its format agreed.
  bool Streamed() const { return streamed_; }

  // The last cursor position any stream reported, in desktop coordinates.
  bool CursorPosition(TPoint& position) const;

  // True once any stream has a frame.
  bool HasFrame() const;

  // Hold the frames still. Returns false (and holds nothing) when no stream has a frame yet.
  bool Lock();
  void Unlock();
  // Between Lock() and Unlock(): the pixel at (x, y) as 0x00BBGGRR, -1 outside every frame. On
  // a scaled monitor, of the frame pixels under that desktop pixel, the one the cursor is on
  // when it is there, else the first.
  TColor PixelAt(std::int32_t x, std::int32_t y) const;
  // Between Lock() and Unlock(): the width x height rectangle at (left, top), row by row, each
  // pixel as PixelAt gives it, all from the same held frames.
  void PixelsAt(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                std::span<TColor> pixels) const;

  struct Stream;  // one PipeWire stream and what it holds; public for PipeWire's C callbacks

 private:
  friend struct Stream;
  struct Loop;
  void End(const std::string& what, bool connectionLost = false);

  EndedHandler onEnded_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> streamed_{false};
  std::unique_ptr<Loop> loop_;
  std::vector<std::unique_ptr<Stream>> streams_;

  // Guards every stream's held frame and format, and the cursor: the PipeWire thread takes it
  // briefly to swap a frame, the GUI thread from Lock() to Unlock().
  mutable std::mutex frameMutex_;
  std::optional<TPoint> cursor_;
};

}  // namespace tintscope
