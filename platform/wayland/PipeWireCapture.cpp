#include "PipeWireCapture.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/param/video/raw.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

#include "PixelFormat.h"
#include "VideoPixelFormat.h"

namespace tintscope {

namespace {

// Room for the cursor metadata with a bitmap of up to 1024x1024. The ranges must meet what the
// compositor offers or it sends no cursor at all (mutter offers exactly 384x384); we only use
// the position.
constexpr std::uint32_t CursorMetaSize(std::uint32_t side) {
  return static_cast<std::uint32_t>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

// A streaming stream without a picture asks again for one each second, this many times, and
// then every 16 s (see Stream::AskForPictureLater).
constexpr int QuickAsks = 10;

void InitPipeWireOnce() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// The formats we can read, in the order we prefer them; any size and rate.
const spa_pod* BuildFormatParam(spa_pod_builder& builder) {
  spa_pod_frame frame;
  spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
  spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                      SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
  spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_format,
                      SPA_POD_CHOICE_ENUM_Id(11, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                             SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                                             SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR,
                                             SPA_VIDEO_FORMAT_RGB, SPA_VIDEO_FORMAT_BGR),
                      0);
  const spa_rectangle defaultSize = SPA_RECTANGLE(1280, 720), minSize = SPA_RECTANGLE(1, 1),
                      maxSize = SPA_RECTANGLE(16384, 16384);
  spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
                      0);
  const spa_fraction defaultRate = SPA_FRACTION(60, 1), minRate = SPA_FRACTION(0, 1), maxRate = SPA_FRACTION(1000, 1);
  spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_framerate,
                      SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate), 0);
  return static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame));
}

}  // namespace

struct PipeWireCapture::Loop {
  PipeWireCapture* owner = nullptr;
  pw_thread_loop* thread = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook coreListener{};

  static void OnCoreError(void* data, std::uint32_t id, int, int res, const char* message) {
    // An error on the core object itself means the connection is gone.
    if (id != PW_ID_CORE) return;
    static_cast<Loop*>(data)->owner->End(std::string("the connection to PipeWire was lost (") +
                                             (message ? message : std::strerror(-res)) + ")",
                                         true);
  }

  static const pw_core_events* CoreEvents() {
    static const pw_core_events events = [] {
      pw_core_events e{};
      e.version = PW_VERSION_CORE_EVENTS;
      e.error = &OnCoreError;
      return e;
    }();
    return &events;
  }
};

struct PipeWireCapture::Stream {
  PipeWireCapture* owner = nullptr;
  StreamPlacement place;
  pw_stream* stream = nullptr;
  spa_hook listener{};

  // Under owner->frameMutex_: the negotiated layout and the newest frame.
  std::optional<PixelFormat> format;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  pw_buffer* held = nullptr;
  // The frame pixel the cursor's hotspot is on, while the cursor is over this stream's frame.
  std::optional<TPoint> cursorOnFrame;

  // On PipeWire's thread: the timer that asks again for a picture, and how many times it asked
  // since the last picture came.
  spa_source* askTimer = nullptr;
  int asked = 0;

  // The stream's size on the desktop: as the portal placed it, else the frame's own.
  std::int32_t Width() const { return place.Width > 0 ? place.Width : frameWidth; }
  std::int32_t Height() const { return place.Height > 0 ? place.Height : frameHeight; }

  // The frame's pixels, or null when the buffer holds no picture.
  static const std::uint8_t* Pixels(const pw_buffer* buffer, std::int32_t& stride, std::uint32_t& size) {
    const spa_buffer* b = buffer->buffer;
    if (b->n_datas < 1 || b->datas[0].data == nullptr || b->datas[0].chunk == nullptr || b->datas[0].maxsize == 0)
      return nullptr;
    const spa_chunk* chunk = b->datas[0].chunk;
    // A buffer with no bytes only carries a cursor move.
    if (chunk->size == 0 || (chunk->flags & SPA_CHUNK_FLAG_CORRUPTED)) return nullptr;
    if (auto* header = static_cast<spa_meta_header*>(spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header))))
      if (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) return nullptr;
    const std::uint32_t offset = chunk->offset % b->datas[0].maxsize;
    if (offset + chunk->size > b->datas[0].maxsize) return nullptr;
    stride = chunk->stride;
    size = chunk->size;
    return static_cast<const std::uint8_t*>(b->datas[0].data) + offset;
  }

  // Where a frame pixel lies on the desktop. The frame counts the screen's own pixels, the
  // desktop logical ones: on a scaled monitor one desktop pixel covers several frame pixels.
  TPoint OnDesktop(TPoint onFrame) const {
    const std::int64_t x = frameWidth > 0 ? std::int64_t{onFrame.X} * Width() / frameWidth : onFrame.X;
    const std::int64_t y = frameHeight > 0 ? std::int64_t{onFrame.Y} * Height() / frameHeight : onFrame.Y;
    return TPoint{static_cast<std::int32_t>(place.Position.X + x), static_cast<std::int32_t>(place.Position.Y + y)};
  }

  // Called with owner->frameMutex_ held.
  void TakeCursor(const pw_buffer* buffer) {
    auto* cursor = static_cast<spa_meta_cursor*>(
        spa_buffer_find_meta_data(buffer->buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    if (cursor == nullptr) return;
    // id 0: the pointer is not over this stream's monitor.
    if (!spa_meta_cursor_is_valid(cursor)) {
      cursorOnFrame.reset();
      return;
    }
    const TPoint onFrame{cursor->position.x, cursor->position.y};
    owner->cursor_ = OnDesktop(onFrame);
    const bool inFrame = onFrame.X >= 0 && onFrame.Y >= 0 && onFrame.X < frameWidth && onFrame.Y < frameHeight;
    cursorOnFrame = inFrame ? std::optional(onFrame) : std::nullopt;
  }

  void OnProcess() {
    pw_buffer* newest = nullptr;
    {
      const std::lock_guard lock(owner->frameMutex_);
      while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
        TakeCursor(buffer);
        std::int32_t stride = 0;
        std::uint32_t size = 0;
        if (Pixels(buffer, stride, size) != nullptr) {
          if (newest != nullptr) pw_stream_queue_buffer(stream, newest);
          newest = buffer;
        } else {
          pw_stream_queue_buffer(stream, buffer);
        }
      }
      if (newest != nullptr) {
        std::swap(held, newest);
        asked = 0;
      }
    }
    if (newest != nullptr) pw_stream_queue_buffer(stream, newest);  // the frame it replaced
  }

  void OnParamChanged(std::uint32_t id, const spa_pod* param) {
    if (param == nullptr || id != SPA_PARAM_Format) return;
    spa_video_info_raw info{};
    std::uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0)
      return;
    pw_buffer* old = nullptr;
    {
      const std::lock_guard lock(owner->frameMutex_);
      format = VideoPixelFormat(info.format);
      frameWidth = static_cast<std::int32_t>(info.size.width);
      frameHeight = static_cast<std::int32_t>(info.size.height);
      cursorOnFrame.reset();  // counted in the old frame's pixels
      std::swap(old, held);
    }
    if (old != nullptr) pw_stream_queue_buffer(stream, old);

    // Plain memory only: a pixel read then needs no GPU and no mapping per read.
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod* params[3];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64), CursorMetaSize(1), CursorMetaSize(1024))));
    pw_stream_update_params(stream, params, 3);
  }

  void OnRemoveBuffer(pw_buffer* buffer) {
    const std::lock_guard lock(owner->frameMutex_);
    if (held == buffer) held = nullptr;
  }

  // A compositor sends a monitor's picture when the stream starts, and after that only when
  // something on the monitor changes. When its end starts and sends that picture before ours has
  // started, the picture is passed over (a reading stream that starts marks its input as wanting
  // data, whatever lies there), and a still monitor would stay unreadable: seen under load, the
  // stream then carrying the cursor's moves but no picture. So while a streaming stream holds no
  // picture, it offers its formats again: agreed anew, they restart both ends, and the compositor
  // sends a picture as it starts (which can be passed over the same way, hence the repeats).
  void AskForPictureLater() {
    pw_loop* loop = pw_thread_loop_get_loop(owner->loop_->thread);
    if (askTimer == nullptr)
      askTimer = pw_loop_add_timer(loop, [](void* data, std::uint64_t) { static_cast<Stream*>(data)->OnAskTimer(); }, this);
    timespec wait{asked < QuickAsks ? 1 : 16, 0};
    if (askTimer != nullptr) pw_loop_update_timer(loop, askTimer, &wait, nullptr, false);
  }

  void OnAskTimer() {
    if (pw_stream_get_state(stream, nullptr) != PW_STREAM_STATE_STREAMING) return;  // a restart asks anew
    {
      const std::lock_guard lock(owner->frameMutex_);
      if (held != nullptr) return;
    }
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod* params[] = {BuildFormatParam(builder)};
    pw_stream_update_params(stream, params, 1);
    ++asked;
    AskForPictureLater();
  }

  void OnStateChanged(pw_stream_state state, const char* error) {
    if (state == PW_STREAM_STATE_STREAMING) {
      owner->streamed_ = true;
      AskForPictureLater();
    }
    if (state != PW_STREAM_STATE_ERROR && state != PW_STREAM_STATE_UNCONNECTED) return;
    // The stream failed, or the compositor stopped it: no stale frame stays readable. Its
    // buffers go with it, so the held one is only forgotten, not queued back.
    {
      const std::lock_guard lock(owner->frameMutex_);
      held = nullptr;
    }
    owner->End(state == PW_STREAM_STATE_ERROR
                   ? std::string("a screen's video stream failed (") + (error ? error : "no reason given") + ")"
                   : std::string("a screen's video stream was stopped"));
  }

  // Between Lock() and Unlock().
  std::optional<TColor> PixelAt(std::int32_t x, std::int32_t y) const {
    const std::int64_t dx = std::int64_t{x} - place.Position.X;
    const std::int64_t dy = std::int64_t{y} - place.Position.Y;
    if (dx < 0 || dy < 0 || dx >= Width() || dy >= Height()) return std::nullopt;
    if (held == nullptr || !format || frameWidth <= 0 || frameHeight <= 0) return TColor{-1};
    std::int32_t stride = 0;
    std::uint32_t size = 0;
    const std::uint8_t* pixels = Pixels(held, stride, size);
    if (pixels == nullptr) return TColor{-1};
    const std::int64_t bytes = format->BitsPerPixel / 8;
    // A stride of 0 says the rows lie packed; one shorter than a row cannot be read.
    const std::int64_t rowBytes = std::int64_t{frameWidth} * bytes;
    const std::int64_t rowStride = stride == 0 ? rowBytes : stride;
    if (rowStride < rowBytes) return TColor{-1};
    std::int64_t fx = dx * frameWidth / Width();
    std::int64_t fy = dy * frameHeight / Height();
    // Of the frame pixels under a desktop pixel, the one the cursor is on when it is there (the
    // pixel a user points at on a scaled monitor), else the first.
    if (cursorOnFrame && OnDesktop(*cursorOnFrame) == TPoint{x, y}) {
      fx = cursorOnFrame->X;
      fy = cursorOnFrame->Y;
    }
    const std::int64_t at = fy * rowStride + fx * bytes;
    if (at + bytes > size) return TColor{-1};
    return PixelToColor(*format, PixelValue(*format, pixels + at));
  }
};

namespace {

const pw_stream_events StreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = [](void* data, pw_stream_state, pw_stream_state state, const char* error) {
    static_cast<PipeWireCapture::Stream*>(data)->OnStateChanged(state, error);
  };
  events.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
    static_cast<PipeWireCapture::Stream*>(data)->OnParamChanged(id, param);
  };
  events.remove_buffer = [](void* data, pw_buffer* buffer) {
    static_cast<PipeWireCapture::Stream*>(data)->OnRemoveBuffer(buffer);
  };
  events.process = [](void* data) { static_cast<PipeWireCapture::Stream*>(data)->OnProcess(); };
  return events;
}();

}  // namespace

PipeWireCapture::PipeWireCapture(int remoteFd, const std::vector<StreamPlacement>& streams, EndedHandler onEnded)
    : onEnded_(std::move(onEnded)), loop_(std::make_unique<Loop>()) {
  loop_->owner = this;
  InitPipeWireOnce();
  loop_->thread = pw_thread_loop_new("tintscope-capture", nullptr);
  // PipeWire locks the buffers' shared memory into RAM by default, which makes every byte of
  // every buffer resident (a cursor bitmap of mutter's is 0.6 MiB, times 16 buffers). A pixel
  // read touches a page or two: unlocked, only those count.
  if (loop_->thread != nullptr)
    loop_->context = pw_context_new(pw_thread_loop_get_loop(loop_->thread),
                                    pw_properties_new("mem.allow-mlock", "false", nullptr), 0);
  if (loop_->context == nullptr || pw_thread_loop_start(loop_->thread) < 0) {
    if (remoteFd >= 0) close(remoteFd);
    End("PipeWire could not be started in this process");
    return;
  }

  pw_thread_loop_lock(loop_->thread);
  loop_->core = remoteFd >= 0 ? pw_context_connect_fd(loop_->context, remoteFd, nullptr, 0)
                              : pw_context_connect(loop_->context, nullptr, 0);
  if (loop_->core == nullptr) {
    End(std::string("PipeWire could not be reached (") + std::strerror(errno) + ")");
  } else {
    pw_core_add_listener(loop_->core, &loop_->coreListener, Loop::CoreEvents(), loop_.get());
    for (const StreamPlacement& place : streams) {
      auto s = std::make_unique<Stream>();
      s->owner = this;
      s->place = place;
      s->stream = pw_stream_new(loop_->core, "tintscope",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                  PW_KEY_MEDIA_ROLE, "Screen", nullptr));
      if (s->stream == nullptr) {
        End(std::string("a screen's video stream could not be made (") + std::strerror(errno) + ")");
        break;
      }
      pw_stream_add_listener(s->stream, &s->listener, &StreamEvents, s.get());
      std::uint8_t storage[1024];
      spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
      const spa_pod* params[] = {BuildFormatParam(builder)};
      // Not relinked to some other video source when the screen's node goes away: that ends it.
      const int connected = pw_stream_connect(
          s->stream, PW_DIRECTION_INPUT, place.NodeId,
          static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                       PW_STREAM_FLAG_DONT_RECONNECT),
          params, 1);
      streams_.push_back(std::move(s));
      if (connected < 0) {
        End(std::string("a screen's video stream could not connect (") + std::strerror(-connected) + ")");
        break;
      }
    }
  }
  pw_thread_loop_unlock(loop_->thread);
}

PipeWireCapture::~PipeWireCapture() {
  ended_ = true;  // taking the streams down is no news to anyone
  if (loop_->thread != nullptr) pw_thread_loop_stop(loop_->thread);
  for (auto& s : streams_) {
    if (s->askTimer != nullptr) pw_loop_destroy_source(pw_thread_loop_get_loop(loop_->thread), s->askTimer);
    pw_stream_destroy(s->stream);
  }
  streams_.clear();
  if (loop_->core != nullptr) pw_core_disconnect(loop_->core);
  if (loop_->context != nullptr) pw_context_destroy(loop_->context);
  if (loop_->thread != nullptr) pw_thread_loop_destroy(loop_->thread);
}

void PipeWireCapture::End(const std::string& what, bool connectionLost) {
  if (ended_.exchange(true)) return;
  if (onEnded_) onEnded_(what, connectionLost);
}

struct PipeWireProbe::Parts {
  pw_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook listener{};
  int sync = 0;
  bool answered = false;
  bool lost = false;

  static const pw_core_events* Events() {
    static const pw_core_events events = [] {
      pw_core_events e{};
      e.version = PW_VERSION_CORE_EVENTS;
      e.done = [](void* data, std::uint32_t id, int seq) {
        auto* parts = static_cast<Parts*>(data);
        if (id == PW_ID_CORE && seq == parts->sync) parts->answered = true;
      };
      e.error = [](void* data, std::uint32_t id, int, int, const char*) {
        if (id == PW_ID_CORE) static_cast<Parts*>(data)->lost = true;
      };
      return e;
    }();
    return &events;
  }

  void Disconnect() {
    if (core != nullptr) pw_core_disconnect(core);
    core = nullptr;
    lost = false;
  }
};

PipeWireProbe::PipeWireProbe() : parts_(std::make_unique<Parts>()) {
  InitPipeWireOnce();
  parts_->loop = pw_loop_new(nullptr);
  if (parts_->loop != nullptr) parts_->context = pw_context_new(parts_->loop, nullptr, 0);
}

PipeWireProbe::~PipeWireProbe() {
  parts_->Disconnect();
  if (parts_->context != nullptr) pw_context_destroy(parts_->context);
  if (parts_->loop != nullptr) pw_loop_destroy(parts_->loop);
}

bool PipeWireProbe::Answered() {
  Parts& p = *parts_;
  if (p.context == nullptr) return false;
  if (p.answered) return true;
  pw_loop_enter(p.loop);
  if (p.core == nullptr) {
    p.core = pw_context_connect(p.context, nullptr, 0);
    if (p.core != nullptr) {
      pw_core_add_listener(p.core, &p.listener, Parts::Events(), &p);
      p.sync = pw_core_sync(p.core, PW_ID_CORE, 0);
    }
  }
  if (p.core != nullptr) pw_loop_iterate(p.loop, 0);
  pw_loop_leave(p.loop);
  if (p.lost) p.Disconnect();
  return p.answered;
}

bool PipeWireCapture::CursorPosition(TPoint& position) const {
  const std::lock_guard lock(frameMutex_);
  if (!cursor_) return false;
  position = *cursor_;
  return true;
}

bool PipeWireCapture::HasFrame() const {
  const std::lock_guard lock(frameMutex_);
  for (const auto& s : streams_)
    if (s->held != nullptr) return true;
  return false;
}

bool PipeWireCapture::Lock() {
  frameMutex_.lock();
  for (const auto& s : streams_)
    if (s->held != nullptr) return true;
  frameMutex_.unlock();
  return false;
}

void PipeWireCapture::Unlock() { frameMutex_.unlock(); }

TColor PipeWireCapture::PixelAt(std::int32_t x, std::int32_t y) const {
  for (const auto& s : streams_)
    if (const auto color = s->PixelAt(x, y)) return *color;
  return -1;
}

void PipeWireCapture::PixelsAt(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                               std::span<TColor> pixels) const {
  for (std::int32_t row = 0; row < height; ++row)
    for (std::int32_t column = 0; column < width; ++column) {
      // Coordinates past the ends of the range lie off every monitor.
      const std::int64_t x = std::int64_t{left} + column, y = std::int64_t{top} + row;
      const bool inRange = x <= std::numeric_limits<std::int32_t>::max() && y <= std::numeric_limits<std::int32_t>::max();
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
          inRange ? PixelAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) : TColor{-1};
    }
}

}  // namespace tintscope
