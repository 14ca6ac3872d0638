/*
 * Answers the tests' questions about other clients' windows over the connection inherited from
 * XScreen, waiting for the reply to one request before sending the next. Property reads go through
 * Cardinals and names through Atom, and the public methods give those raw 32-bit values their
 * meaning. Windows can vanish between two requests, so a missing reply becomes an empty, zero or
 * false result instead of an error. AskState and ShowManagedWindow change something instead of
 * asking, and end with Sync().
 */
#include "XObserver.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tintscope::test {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb hands over replies allocated with malloc, so free must release them. A null reply stays
// null, and callers test for it: the null error pointer they pass to xcb leaves no other sign of
// failure.
template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

// WM_SIZE_HINTS: flags, then x, y, width, height, then the minimum and the maximum size.
constexpr std::uint32_t ProgramMinSize = 1u << 4, ProgramMaxSize = 1u << 5;
// Indices count 32-bit words: the flags are word 0, x to height words 1 to 4, so the minimum
// starts at 5.
constexpr std::size_t MinWidth = 5, MinHeight = 6, MaxWidth = 7, MaxHeight = 8;

}  // namespace

// The 0 (only_if_exists) makes the server create an unknown atom, so XCB_ATOM_NONE comes back only
// when the request failed.
std::uint32_t XObserver::Atom(const char* name) {
  auto reply = Own(xcb_intern_atom_reply(
      Connection(), xcb_intern_atom(Connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

// Reads at most 64 values; a longer property is cut there. An unset property has format 0 and so
// gives an empty vector, like a failed request. The length arrives in bytes: three values are 12
// bytes, and 12 / 4 = 3.
std::vector<std::uint32_t> XObserver::Cardinals(std::uint32_t window, std::uint32_t property) {
  auto reply = Own(xcb_get_property_reply(
      Connection(), xcb_get_property(Connection(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<TopWindow> XObserver::WindowsOf(pid_t pid) {
  const std::uint32_t pidAtom = Atom("_NET_WM_PID");
  const std::uint32_t nameAtom = Atom("_NET_WM_NAME");
  // A window manager that puts clients inside frames leaves only the frames as children of the
  // root, so its client list is needed too. Without a window manager the list is empty and the
  // children suffice.
  std::vector<std::uint32_t> candidates = Cardinals(Root(), Atom("_NET_CLIENT_LIST"));
  if (auto tree = Own(xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), Root()), nullptr))) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    candidates.insert(candidates.end(), children, children + xcb_query_tree_children_length(tree.get()));
  }
  std::vector<TopWindow> found;
  for (const std::uint32_t window : candidates) {
    auto attributes =
        Own(xcb_get_window_attributes_reply(Connection(), xcb_get_window_attributes(Connection(), window), nullptr));
    // Viewable means that the ancestors are mapped too, so a client inside a hidden frame is
    // passed over.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    const std::vector<std::uint32_t> owner = Cardinals(window, pidAtom);
    if (owner.size() != 1 || owner[0] != static_cast<std::uint32_t>(pid)) continue;

    TopWindow top;
    top.id = window;
    // Text has format 8, which Cardinals rejects, so the title is read directly. It has no
    // terminating null, hence the explicit length.
    auto name = Own(xcb_get_property_reply(
        Connection(), xcb_get_property(Connection(), 0, window, nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (name)
      top.title.assign(static_cast<const char*>(xcb_get_property_value(name.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
    auto geometry = Own(xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), window), nullptr));
    // The geometry's own x and y are relative to the parent, perhaps a frame; translating the
    // window's 0,0 gives its place on the root.
    auto origin = Own(xcb_translate_coordinates_reply(
        Connection(), xcb_translate_coordinates(Connection(), window, Root(), 0, 0), nullptr));
    if (!geometry || !origin) continue;  // gone meanwhile
    top.x = origin->dst_x;
    top.y = origin->dst_y;
    top.width = geometry->width;
    top.height = geometry->height;
    found.push_back(top);
  }
  return found;
}

std::optional<TopWindow> XObserver::WindowOf(pid_t pid, const std::string& title) {
  for (const TopWindow& w : WindowsOf(pid))
    if (w.title == title) return w;
  return std::nullopt;
}

SizeHints XObserver::NormalHints(std::uint32_t window) {
  const std::vector<std::uint32_t> hints = Cardinals(window, XCB_ATOM_WM_NORMAL_HINTS);
  SizeHints result;
  // Word 8 is the last one read, so fewer than nine words leave both sizes absent.
  if (hints.size() <= MaxHeight) return result;
  const auto size = [&](std::size_t w, std::size_t h) {
    return std::pair{static_cast<int>(hints[w]), static_cast<int>(hints[h])};
  };
  if (hints[0] & ProgramMinSize) result.minimum = size(MinWidth, MinHeight);
  if (hints[0] & ProgramMaxSize) result.maximum = size(MaxWidth, MaxHeight);
  return result;
}

// Width and height come before the pixels, so the 64-value limit of Cardinals does not matter
// here.
std::pair<int, int> XObserver::IconSize(std::uint32_t window) {
  const std::vector<std::uint32_t> icon = Cardinals(window, Atom("_NET_WM_ICON"));
  if (icon.size() < 2) return {0, 0};
  return {static_cast<int>(icon[0]), static_cast<int>(icon[1])};
}

std::vector<std::uint32_t> XObserver::MotifHints(std::uint32_t window) {
  return Cardinals(window, Atom("_MOTIF_WM_HINTS"));
}

// Keeps the property's order and leaves out an atom whose name cannot be fetched.
std::vector<std::string> XObserver::AtomNames(std::uint32_t window, const char* property) {
  std::vector<std::string> names;
  for (const std::uint32_t atom : Cardinals(window, Atom(property))) {
    auto name = Own(xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), atom), nullptr));
    if (name) names.emplace_back(xcb_get_atom_name_name(name.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
  }
  return names;
}

std::vector<std::string> XObserver::AllowedActions(std::uint32_t window) {
  return AtomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

std::vector<std::string> XObserver::States(std::uint32_t window) { return AtomNames(window, "_NET_WM_STATE"); }

void XObserver::AskState(std::uint32_t window, const char* state) {
  // A _NET_WM_STATE client message to the root: the action add (1), the state, no second state,
  // and the source 2, a pager or the user.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("_NET_WM_STATE");
  message.data.data32[0] = 1;
  message.data.data32[1] = Atom(state);
  message.data.data32[3] = 2;
  // These two masks deliver the event to the window manager, which selects them on the root.
  // Nothing here waits for its decision, so callers poll States.
  xcb_send_event(Connection(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  Sync();
}

std::uint32_t XObserver::ShowManagedWindow(int width, int height) {
  const xcb_window_t window = xcb_generate_id(Connection());
  xcb_create_window(Connection(), XCB_COPY_FROM_PARENT, window, Root(), 0, 0, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                    nullptr);
  std::uint32_t hints[18] = {};
  // Equal minimum and maximum make the size fixed: for 200 by 100, words 5 and 7 hold 200, words 6
  // and 8 hold 100. The hints are set before mapping so that the window manager finds them when it
  // takes the window over.
  hints[0] = ProgramMinSize | ProgramMaxSize;
  hints[MinWidth] = hints[MaxWidth] = static_cast<std::uint32_t>(width);
  hints[MinHeight] = hints[MaxHeight] = static_cast<std::uint32_t>(height);
  xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
  xcb_map_window(Connection(), window);
  Sync();
  return window;
}

bool XObserver::CompositorRunning() {
  auto reply = Own(xcb_get_selection_owner_reply(Connection(), xcb_get_selection_owner(Connection(), Atom("_NET_WM_CM_S0")),
                                                 nullptr));
  return reply && reply->owner != XCB_NONE;
}

}  // namespace tintscope::test
