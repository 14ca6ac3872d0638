#include "XObserver.h"

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tintscope::test {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

std::uint8_t Component(std::uint32_t pixel, std::uint32_t mask) {
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

// WM_SIZE_HINTS: flags, then x, y, width, height, then the minimum and the maximum size.
constexpr std::uint32_t ProgramMinSize = 1u << 4, ProgramMaxSize = 1u << 5;
constexpr std::size_t MinWidth = 5, MinHeight = 6, MaxWidth = 7, MaxHeight = 8;

}  // namespace

XObserver::XObserver(const std::string& displayName) {
  int screenNumber = 0;
  connection_ = xcb_connect(displayName.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to " + displayName);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  root_ = screen->root;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) {
        masks_[0] = v.data->red_mask;
        masks_[1] = v.data->green_mask;
        masks_[2] = v.data->blue_mask;
      }
}

XObserver::~XObserver() { xcb_disconnect(connection_); }

std::uint32_t XObserver::Atom(const char* name) {
  auto reply = Own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> XObserver::Cardinals(std::uint32_t window, std::uint32_t property) {
  auto reply = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<TopWindow> XObserver::WindowsOf(pid_t pid) {
  const std::uint32_t pidAtom = Atom("_NET_WM_PID");
  const std::uint32_t nameAtom = Atom("_NET_WM_NAME");
  auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return {};
  std::vector<TopWindow> found;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const xcb_window_t window = children[i];
    auto attributes =
        Own(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    const std::vector<std::uint32_t> owner = Cardinals(window, pidAtom);
    if (owner.size() != 1 || owner[0] != static_cast<std::uint32_t>(pid)) continue;

    TopWindow top;
    top.id = window;
    auto name = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (name)
      top.title.assign(static_cast<const char*>(xcb_get_property_value(name.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
    auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    auto origin = Own(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!geometry || !origin) continue;  // gone meanwhile
    top.x = origin->dst_x;
    top.y = origin->dst_y;
    top.width = geometry->width;
    top.height = geometry->height;
    found.push_back(top);
  }
  return found;
}

std::vector<Rgb> XObserver::Pixels(int x, int y, int width, int height) {
  auto image = Own(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                    ~0u),
      nullptr));
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != count * 4)
    throw std::runtime_error("reading the screen needs a 24- or 32-bit screen inside its bounds");
  const std::uint8_t* data = xcb_get_image_data(image.get());
  std::vector<Rgb> pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t pixel;
    std::memcpy(&pixel, data + 4 * i, 4);
    pixels[i] = {Component(pixel, masks_[0]), Component(pixel, masks_[1]), Component(pixel, masks_[2])};
  }
  return pixels;
}

SizeHints XObserver::NormalHints(std::uint32_t window) {
  const std::vector<std::uint32_t> hints = Cardinals(window, XCB_ATOM_WM_NORMAL_HINTS);
  SizeHints result;
  if (hints.size() <= MaxHeight) return result;
  const auto size = [&](std::size_t w, std::size_t h) {
    return std::pair{static_cast<int>(hints[w]), static_cast<int>(hints[h])};
  };
  if (hints[0] & ProgramMinSize) result.minimum = size(MinWidth, MinHeight);
  if (hints[0] & ProgramMaxSize) result.maximum = size(MaxWidth, MaxHeight);
  return result;
}

std::vector<std::uint32_t> XObserver::MotifHints(std::uint32_t window) {
  return Cardinals(window, Atom("_MOTIF_WM_HINTS"));
}

}  // namespace tintscope::test
