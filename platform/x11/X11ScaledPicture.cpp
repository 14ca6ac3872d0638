// The small picture goes into a pixmap of the window's depth and is composited onto the window
// through RENDER with a scaling transform and the nearest filter: the server enlarges it. The
// pixmap and both pictures are made once, on Qt's connection, so that they stay in order with
// Qt's own requests for the window; the transform is set again only when the scale changes.

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "QtXcbConnection.h"
#include "ScaledPicture.h"
#include "XcbPixels.h"
#include "XcbPtr.h"

namespace tintscope {

namespace {

// Transforms and filters came with RENDER 0.6.
constexpr std::uint32_t NeededMinor = 6;

// The picture format RENDER gives the visual; 0 when it gives none.
xcb_render_pictformat_t FormatOfVisual(const xcb_render_query_pict_formats_reply_t& formats, xcb_visualid_t visual) {
  for (auto screen = xcb_render_query_pict_formats_screens_iterator(&formats); screen.rem;
       xcb_render_pictscreen_next(&screen))
    for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem; xcb_render_pictdepth_next(&depth))
      for (auto v = xcb_render_pictdepth_visuals_iterator(depth.data); v.rem; xcb_render_pictvisual_next(&v))
        if (v.data->visual == visual) return v.data->format;
  return 0;
}

xcb_render_fixed_t Fixed(double value) { return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0)); }

std::uint16_t Channel(std::uint32_t rgb, int shift) {
  return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 257);
}

class X11ScaledPicture : public ScaledPicture {
 public:
  X11ScaledPicture(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth,
                   xcb_render_pictformat_t format)
      : connection_(connection), window_(window), depth_(depth), format_(format) {
    target_ = xcb_generate_id(connection_);
    xcb_render_create_picture(connection_, target_, window_, format_, 0, nullptr);
  }

  ~X11ScaledPicture() override {
    FreeSource();
    xcb_render_free_picture(connection_, target_);
    xcb_flush(connection_);
  }

  void Show(const std::vector<std::uint32_t>& pixels, int width, int height, int scale, int origin, int view,
            const std::vector<PictureFill>& fills) override {
    if (width <= 0 || height <= 0 || scale <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return;
    if (width > sourceWidth_ || height > sourceHeight_)
      MakeSource(std::max(width, sourceWidth_), std::max(height, sourceHeight_));
    PutPixels(connection_, source_, gc_, depth_, pixels.data(), width, 0, 0, width, height);
    if (scale != scale_) {
      // Window pixel x (its centre) is taken from the source's (x - origin + 0.5) / scale: for
      // even and odd scales alike that lies at least half a window pixel's share inside a block,
      // far beyond the transform's error in 16.16 fixed point.
      const xcb_render_fixed_t share = Fixed(1.0 / scale), unit = Fixed(1.0);
      xcb_render_set_picture_transform(connection_, source_picture_, {share, 0, 0, 0, share, 0, 0, 0, unit});
      scale_ = scale;
    }
    const auto at = static_cast<std::int16_t>(-origin);
    const auto side = static_cast<std::uint16_t>(view);
    xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, source_picture_, XCB_NONE, target_, at, at, 0, 0, 0, 0,
                         side, side);
    // The fills in their order, one request for each run of one colour.
    for (std::size_t first = 0; first < fills.size();) {
      std::size_t end = first;
      rects_.clear();
      while (end < fills.size() && fills[end].rgb == fills[first].rgb) {
        const PictureFill& f = fills[end++];
        if (f.width > 0 && f.height > 0)
          rects_.push_back({static_cast<std::int16_t>(f.x), static_cast<std::int16_t>(f.y),
                            static_cast<std::uint16_t>(f.width), static_cast<std::uint16_t>(f.height)});
      }
      const std::uint32_t rgb = fills[first].rgb;
      const xcb_render_color_t colour{Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), 0xFFFF};
      if (!rects_.empty())
        xcb_render_fill_rectangles(connection_, XCB_RENDER_PICT_OP_SRC, target_, colour,
                                   static_cast<std::uint32_t>(rects_.size()), rects_.data());
      first = end;
    }
    // (Qt flushes its connection as each pass of its event loop ends.)
  }

 private:
  void MakeSource(int width, int height) {
    FreeSource();
    source_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, source_, window_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, source_, 0, nullptr);
    source_picture_ = xcb_generate_id(connection_);
    static constexpr std::string_view nearest = "nearest";
    xcb_render_create_picture(connection_, source_picture_, source_, format_, 0, nullptr);
    xcb_render_set_picture_filter(connection_, source_picture_, static_cast<std::uint16_t>(nearest.size()),
                                  nearest.data(), 0, nullptr);
    sourceWidth_ = width;
    sourceHeight_ = height;
    scale_ = 0;
  }

  void FreeSource() {
    if (!source_) return;
    xcb_render_free_picture(connection_, source_picture_);
    xcb_free_gc(connection_, gc_);
    xcb_free_pixmap(connection_, source_);
    source_ = 0;
  }

  xcb_connection_t* connection_;
  xcb_window_t window_;
  std::uint8_t depth_;
  xcb_render_pictformat_t format_;
  xcb_render_picture_t target_ = 0;  // on the window
  xcb_pixmap_t source_ = 0;          // the small picture, as large as the largest yet
  xcb_gcontext_t gc_ = 0;
  xcb_render_picture_t source_picture_ = 0;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  int scale_ = 0;  // the one the source's transform is set for
  std::vector<xcb_rectangle_t> rects_;
};

// RENDER's picture formats when the server offers transforms and filters; null otherwise.
XcbPtr<xcb_render_query_pict_formats_reply_t> RenderFormats(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection, &xcb_render_id);
  if (!render || !render->present) return nullptr;
  const XcbPtr<xcb_render_query_version_reply_t> version(
      xcb_render_query_version_reply(connection, xcb_render_query_version(connection, 0, 11), nullptr));
  if (!version || (version->major_version == 0 && version->minor_version < NeededMinor)) return nullptr;
  return XcbPtr<xcb_render_query_pict_formats_reply_t>(
      xcb_render_query_pict_formats_reply(connection, xcb_render_query_pict_formats(connection), nullptr));
}

}  // namespace

bool ScaledPicturesOffered() {
  static const bool offered = [] {
    xcb_connection_t* connection = QtXcbConnection();
    return connection && RenderFormats(connection) != nullptr;
  }();
  return offered;
}

std::unique_ptr<ScaledPicture> CreateScaledPicture(std::uintptr_t window) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection || !window) return nullptr;
  const auto id = static_cast<xcb_window_t>(window);
  const XcbPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
  const XcbPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  const XcbPtr<xcb_render_query_pict_formats_reply_t> formats = RenderFormats(connection);
  if (!attributes || !geometry || !formats || !TakesPixelsAsWritten(connection, geometry->depth)) return nullptr;
  const xcb_render_pictformat_t format = FormatOfVisual(*formats, attributes->visual);
  if (!format) return nullptr;
  return std::make_unique<X11ScaledPicture>(connection, id, geometry->depth, format);
}

}  // namespace tintscope
