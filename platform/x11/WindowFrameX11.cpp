// Qt describes a fixed-size window to the window manager by its size hints (minimum = maximum)
// and, in _MOTIF_WM_HINTS, leaves out the maximise button but always grants the resize
// function. A window manager that goes by the Motif hints alone then offers to resize the
// window and, resizing allowed, to maximise it. The hints are rewritten here without either.
// Qt writes them when it creates the native window (and on every change of window flags):
// writing on Qt's own connection, after that, keeps the two in order.
//
// Where windows and monitors are, the server is asked each time: Qt's own record lags behind a
// window manager that moves a window as it frames it, and behind a screen resized under it.

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QtXcbConnection.h"
#include "WindowFrame.h"

namespace tintscope {

namespace {

// The property's five words: flags, functions, decorations, input mode, status.
constexpr std::uint32_t HintsFunctions = 1u << 0, HintsDecorations = 1u << 1;
constexpr std::uint32_t FunctionMove = 1u << 2, FunctionMinimize = 1u << 3, FunctionClose = 1u << 5;
constexpr std::uint32_t DecorationBorder = 1u << 1, DecorationTitle = 1u << 3, DecorationMenu = 1u << 4,
                        DecorationMinimize = 1u << 5;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of that type; empty when it has none.
std::vector<std::uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return {};
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The monitors RandR (1.5) knows on root; empty without it.
std::vector<ScreenRect> RandrMonitors(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!extension || !extension->present) return {};
  const Reply<xcb_randr_query_version_reply_t> version(
      xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) return {};
  const Reply<xcb_randr_get_monitors_reply_t> reply(
      xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
  if (!reply) return {};
  std::vector<ScreenRect> monitors;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0; xcb_randr_monitor_info_next(&it))
    monitors.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
  return monitors;
}

}  // namespace

void MarkFixedSizeWindow(std::uintptr_t window) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection || window == 0) return;
  const xcb_atom_t atom = Atom(connection, "_MOTIF_WM_HINTS");
  if (atom == XCB_ATOM_NONE) return;
  const std::array<std::uint32_t, 5> hints{HintsFunctions | HintsDecorations, FunctionMove | FunctionMinimize | FunctionClose,
                                           DecorationBorder | DecorationTitle | DecorationMenu | DecorationMinimize, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom, atom, 32,
                      hints.size(), hints.data());
  xcb_flush(connection);
}

// Qt gives a tool window WM_TRANSIENT_FOR its owner and the utility type, and leaves the
// taskbar to the window manager; some (IceWM, for one) list transient windows all the same.
// The states go on the unmapped window, where Qt adds its own to them as it maps it.
void MarkToolWindow(std::uintptr_t window, std::uintptr_t owner) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection || window == 0) return;
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  std::vector<std::uint32_t> states = Values(connection, id, state, XCB_ATOM_ATOM);
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t atom = Atom(connection, name);
    if (atom != XCB_ATOM_NONE && std::find(states.begin(), states.end(), atom) == states.end()) states.push_back(atom);
  }
  if (state != XCB_ATOM_NONE)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
  if (owner != 0) {
    const auto ownerId = static_cast<xcb_window_t>(owner);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
  }
  xcb_flush(connection);
}

std::optional<WindowFrameNow> FrameOfWindow(std::uintptr_t window) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection || window == 0) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window);
  const auto geometryCookie = xcb_get_geometry(connection, id);
  const auto attributesCookie = xcb_get_window_attributes(connection, id);
  const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
  if (!geometry || !attributes) return std::nullopt;
  const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
  if (!origin) return std::nullopt;

  WindowFrameNow now;
  now.client = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
  now.shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  const std::vector<std::uint32_t> extents =
      Values(connection, id, Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  if (extents.size() >= 4) {
    const auto left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const auto top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    now.frame = {now.client.x - left, now.client.y - top, now.client.width + left + right,
                 now.client.height + top + bottom};
    return now;
  }
  // A window manager that says nothing of its frame: the frame is the window's ancestor
  // among the root's children, or the window itself when nothing has framed it.
  xcb_window_t top = id;
  for (int depth = 0; depth < 16; ++depth) {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
    if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  const Reply<xcb_get_geometry_reply_t> frame(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
  if (top == id || !frame) {
    const int border = geometry->border_width;
    now.frame = {now.client.x - border, now.client.y - border, now.client.width + 2 * border,
                 now.client.height + 2 * border};
  } else {
    now.frame = {frame->x, frame->y, frame->width + 2 * frame->border_width, frame->height + 2 * frame->border_width};
  }
  return now;
}

std::vector<ScreenRect> MonitorWorkAreas(std::uintptr_t window) {
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection || window == 0) return {};
  const Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window)), nullptr));
  if (!geometry) return {};
  const xcb_window_t root = geometry->root;
  const Reply<xcb_get_geometry_reply_t> rootGeometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
  if (!rootGeometry) return {};
  const ScreenRect screen{0, 0, rootGeometry->width, rootGeometry->height};

  std::vector<ScreenRect> monitors = RandrMonitors(connection, root);
  if (monitors.empty()) monitors.push_back(screen);
  // _NET_WORKAREA gives one box per desktop for the whole screen: what panels leave. Monitors
  // the screen has lost in a resize, or a work area the window manager has not yet renewed,
  // are cut to the screen as it is.
  std::optional<ScreenRect> workArea;
  const std::vector<std::uint32_t> areas = Values(connection, root, Atom(connection, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
  const std::vector<std::uint32_t> desktop =
      Values(connection, root, Atom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
  const std::size_t index = desktop.empty() ? 0 : desktop.front();
  if (areas.size() >= 4 * (index + 1)) {
    const std::uint32_t* a = &areas[4 * index];
    workArea = ScreenRect{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
  }
  std::vector<ScreenRect> result;
  for (const ScreenRect& monitor : monitors) {
    ScreenRect area = Intersection(monitor, screen);
    if (area.width <= 0 || area.height <= 0) continue;
    if (workArea) {
      const ScreenRect free = Intersection(area, *workArea);
      if (free.width > 0 && free.height > 0) area = free;
    }
    result.push_back(area);
  }
  if (result.empty()) result.push_back(screen);
  return result;
}

// Qt's "show without activating" sets the window's user time to 0, which keeps window managers
// from focusing it as it maps; a click may still focus it, and its own keys then go to it.
void MarkNonActivatingWindow(std::uintptr_t) {}

}  // namespace tintscope
