#include "X11DisplayProfiles.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstring>
#include <utility>

#include "XcbPtr.h"

namespace tintscope {

namespace {

// Profiles are rarely above a megabyte; a property is read whole up to this (in 32-bit units).
constexpr std::uint32_t LongestProperty = 16 * 1024 * 1024 / 4;

struct Output {
  std::string Name;
  MonitorArea Area;
  std::vector<std::uint8_t> Icc;
  std::uint8_t Format = 8;
};

}  // namespace

X11DisplayProfiles::X11DisplayProfiles(const char* displayName, ProblemCall onProblem)
    : MonitorProfiles(std::move(onProblem)) {
  int screenNumber = 0;
  connection_ = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection_) == 0) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem != 0; ++i) xcb_screen_next(&screens);
    if (screens.rem != 0) root_ = screens.data->root;
  }
  if (root_ != 0) {
    // The root's properties, and its size (a monitor coming or going changes it).
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (randr != nullptr && randr->present != 0) {
      const XcbPtr<xcb_randr_query_version_reply_t> version{
          xcb_randr_query_version_reply(connection_, xcb_randr_query_version(connection_, 1, 5), nullptr)};
      if (version && (version->major_version > 1 || version->minor_version >= 2)) {
        randrEvents_ = randr->first_event;
        xcb_randr_select_input(connection_, root_,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
      }
    }
    iccAtom_ = Atom("_ICC_PROFILE", false);
  }
  Read();
}

X11DisplayProfiles::~X11DisplayProfiles() { xcb_disconnect(connection_); }

std::uint32_t X11DisplayProfiles::Atom(const std::string& name, bool onlyIfExists) {
  const XcbPtr<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr)};
  return reply ? reply->atom : 0;
}

bool X11DisplayProfiles::Changed() {
  if (root_ == 0 || xcb_connection_has_error(connection_) != 0) return false;
  bool changed = false;
  while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
      const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      for (const std::uint32_t atom : rootAtoms_) changed = changed || property->atom == atom;
    } else if (type == XCB_CONFIGURE_NOTIFY || (randrEvents_ != 0 && type == randrEvents_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY)) {
      changed = true;
    } else if (randrEvents_ != 0 && type == randrEvents_ + XCB_RANDR_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_randr_notify_event_t*>(event.get());
      changed = changed || notify->subCode != XCB_RANDR_NOTIFY_OUTPUT_PROPERTY || notify->u.op.atom == iccAtom_;
    }
  }
  return changed;
}

std::shared_ptr<const DisplayProfile> X11DisplayProfiles::Property(std::string monitor, MonitorArea area,
                                                                   const std::string& source, std::vector<std::uint8_t> icc,
                                                                   std::uint8_t format) {
  // Keyed by the bytes and the format they came in.
  std::string key(icc.begin(), icc.end());
  key += static_cast<char>(format);
  const std::string problem =
      format == 8 ? std::string() : "a property of " + std::to_string(format) + "-bit items, not the 8 of a profile";
  return Monitor(std::move(monitor), area, source, std::move(icc), key, problem);
}

std::vector<std::shared_ptr<const DisplayProfile>> X11DisplayProfiles::ReadMonitors(std::size_t& fallback) {
  std::vector<std::shared_ptr<const DisplayProfile>> profiles;
  if (root_ != 0 && xcb_connection_has_error(connection_) == 0) {
    const auto property = [&](std::uint32_t window, std::uint32_t atom, bool output, std::uint8_t& format) {
      std::vector<std::uint8_t> bytes;
      format = 8;
      if (atom == 0) return bytes;
      std::uint8_t got = 0;
      const std::uint8_t* data = nullptr;
      int length = 0;
      XcbPtr<xcb_get_property_reply_t> rootReply;
      XcbPtr<xcb_randr_get_output_property_reply_t> outputReply;
      if (output) {
        outputReply.reset(xcb_randr_get_output_property_reply(
            connection_,
            xcb_randr_get_output_property(connection_, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, LongestProperty, 0, 0),
            nullptr));
        if (!outputReply) return bytes;
        got = outputReply->format;
        data = xcb_randr_get_output_property_data(outputReply.get());
        length = xcb_randr_get_output_property_data_length(outputReply.get());
      } else {
        rootReply.reset(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, LongestProperty),
            nullptr));
        if (!rootReply) return bytes;
        got = rootReply->format;
        data = static_cast<const std::uint8_t*>(xcb_get_property_value(rootReply.get()));
        length = xcb_get_property_value_length(rootReply.get());
      }
      if (length <= 0) return bytes;
      format = got;
      bytes.assign(data, data + length);
      return bytes;
    };

    // The outputs that show something, with their profiles.
    std::vector<Output> outputs;
    if (randrEvents_ != 0) {
      const XcbPtr<xcb_randr_get_screen_resources_current_reply_t> resources{xcb_randr_get_screen_resources_current_reply(
          connection_, xcb_randr_get_screen_resources_current(connection_, root_), nullptr)};
      if (resources) {
        const xcb_randr_output_t* ids = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
          const XcbPtr<xcb_randr_get_output_info_reply_t> info{xcb_randr_get_output_info_reply(
              connection_, xcb_randr_get_output_info(connection_, ids[i], resources->config_timestamp), nullptr)};
          if (!info || info->crtc == XCB_NONE) continue;
          const XcbPtr<xcb_randr_get_crtc_info_reply_t> crtc{xcb_randr_get_crtc_info_reply(
              connection_, xcb_randr_get_crtc_info(connection_, info->crtc, resources->config_timestamp), nullptr)};
          if (!crtc || crtc->width == 0 || crtc->height == 0) continue;
          Output output;
          const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
          output.Name.assign(name, static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
          output.Area = {crtc->x, crtc->y, crtc->width, crtc->height};
          output.Icc = property(ids[i], iccAtom_, true, output.Format);
          outputs.push_back(std::move(output));
        }
      }
    }
    for (Output& output : outputs) {
      if (output.Icc.empty()) continue;
      profiles.push_back(Property(output.Name, output.Area, "RandR output " + output.Name, std::move(output.Icc), output.Format));
    }

    // The Xinerama screens (the whole root when there is no Xinerama), with the root's properties.
    std::vector<MonitorArea> heads;
    const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(connection_, &xcb_xinerama_id);
    if (xinerama != nullptr && xinerama->present != 0) {
      const XcbPtr<xcb_xinerama_is_active_reply_t> active{
          xcb_xinerama_is_active_reply(connection_, xcb_xinerama_is_active(connection_), nullptr)};
      if (active && active->state != 0) {
        const XcbPtr<xcb_xinerama_query_screens_reply_t> screens{
            xcb_xinerama_query_screens_reply(connection_, xcb_xinerama_query_screens(connection_), nullptr)};
        if (screens) {
          const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(screens.get());
          const int count = xcb_xinerama_query_screens_screen_info_length(screens.get());
          for (int i = 0; i < count; ++i) heads.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
        }
      }
    }
    if (heads.empty()) {
      const XcbPtr<xcb_get_geometry_reply_t> geometry{
          xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr)};
      if (geometry) heads.push_back({0, 0, geometry->width, geometry->height});
    }
    rootAtoms_.clear();
    for (std::size_t n = 0; n < heads.size(); ++n) {
      const std::string name = n == 0 ? "_ICC_PROFILE" : "_ICC_PROFILE_" + std::to_string(n);
      // Interned even when no client has yet, so that its PropertyNotify can be told.
      rootAtoms_.push_back(n == 0 ? iccAtom_ : Atom(name, false));
      std::uint8_t format = 8;
      std::vector<std::uint8_t> icc = property(root_, rootAtoms_.back(), false, format);
      // Named after the output it is, when one lies exactly there.
      std::string monitor = "Xinerama screen " + std::to_string(n);
      if (heads.size() == 1) monitor = "the screen";
      for (const Output& output : outputs)
        if (output.Area == heads[n]) monitor = output.Name;
      if (n == 0) fallback = profiles.size();
      profiles.push_back(Property(monitor, heads[n], "root window " + name, std::move(icc), format));
    }
  }
  return profiles;
}

}  // namespace tintscope
