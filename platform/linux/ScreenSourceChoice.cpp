#include "ScreenSourceChoice.h"

#include <string_view>

namespace tintscope {

ScreenSourceChoice ChooseScreenSource(const char* forced, const char* waylandDisplay, const char* sessionType) {
  const std::string_view force = forced ? forced : "";
  if (force == "x11") return ScreenSourceChoice::X11;
  if (force == "portal") return ScreenSourceChoice::Portal;
  const bool wayland = (waylandDisplay && waylandDisplay[0] != '\0') || std::string_view(sessionType ? sessionType : "") == "wayland";
  return wayland ? ScreenSourceChoice::PortalOrX11 : ScreenSourceChoice::X11;
}

}  // namespace tintscope
