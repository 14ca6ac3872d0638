// Core X requests on Qt's connection: a foreground colour and a PolyFillRectangle for each run of
// rectangles of one colour. A window's visual is asked once, and only a TrueColor one of depth 24
// whose pixels are 0xRRGGBB (what Qt's backing store holds as RGB32) is filled.

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "WindowFill.h"

namespace tintscope {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection while the program shows its windows through Qt's X11 plugin; null on others.
xcb_connection_t* QtConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// What is known of a window: whether it can be filled, and the context it is filled with.
struct Fillable {
  xcb_connection_t* Connection = nullptr;
  xcb_window_t Window = 0;
  bool Plain = false;
  xcb_gcontext_t Context = 0;
};

bool PlainVisual(xcb_connection_t* connection, xcb_window_t window) {
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
  const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!attributes || !geometry || geometry->depth != 24) return false;
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem > 0; xcb_screen_next(&screen))
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0; xcb_depth_next(&depth)) {
      if (depth.data->depth != 24) continue;
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual))
        if (visual.data->visual_id == attributes->visual)
          return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xFF0000 &&
                 visual.data->green_mask == 0xFF00 && visual.data->blue_mask == 0xFF;
    }
  return false;
}

}  // namespace

bool FillWindowRects(std::uintptr_t window, std::span<const FlatRect> rects, bool sendNow) {
  xcb_connection_t* connection = QtConnection();
  if (!connection || window == 0) return false;
  // The few windows filled (the inspector's, once per run most often), each asked once.
  static std::vector<Fillable> known;
  Fillable* fillable = nullptr;
  for (Fillable& f : known)
    if (f.Connection == connection && f.Window == window) fillable = &f;
  if (!fillable) {
    Fillable f{connection, static_cast<xcb_window_t>(window), PlainVisual(connection, static_cast<xcb_window_t>(window)), 0};
    if (f.Plain) {
      f.Context = xcb_generate_id(connection);
      const std::uint32_t noExposures = 0;
      xcb_create_gc(connection, f.Context, f.Window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    known.push_back(f);
    fillable = &known.back();
  }
  if (!fillable->Plain) return false;
  std::vector<xcb_rectangle_t> run;
  std::uint32_t colour = 0;
  const auto send = [&] {
    if (run.empty()) return;
    xcb_change_gc(connection, fillable->Context, XCB_GC_FOREGROUND, &colour);
    xcb_poly_fill_rectangle(connection, fillable->Window, fillable->Context, static_cast<std::uint32_t>(run.size()), run.data());
    run.clear();
  };
  for (const FlatRect& rect : rects) {
    if (rect.width <= 0 || rect.height <= 0) continue;
    if (!run.empty() && (rect.rgb & 0xFFFFFFu) != colour) send();
    colour = rect.rgb & 0xFFFFFFu;
    run.push_back(xcb_rectangle_t{static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                                  static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height)});
  }
  send();
  if (sendNow) xcb_flush(connection);
  return true;
}

}  // namespace tintscope
