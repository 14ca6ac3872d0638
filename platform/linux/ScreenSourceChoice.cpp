#include "ScreenSourceChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace tintscope {

ScreenSourceChoice ChooseScreenSource(const char* forced, const char* waylandDisplay, const char* sessionType,
                                      bool waylandAnswers) {
  const std::string_view force = forced ? forced : "";
  if (force == "x11") return ScreenSourceChoice::X11;
  if (force == "portal") return ScreenSourceChoice::Portal;
  const bool waylandSession = std::string_view(sessionType ? sessionType : "") == "wayland";
  const bool waylandDisplaySet = waylandDisplay && waylandDisplay[0] != '\0';
  return waylandSession || (waylandDisplaySet && waylandAnswers) ? ScreenSourceChoice::PortalOrX11
                                                                 : ScreenSourceChoice::X11;
}

bool WaylandDisplayAnswers(const char* waylandDisplay, const char* runtimeDir) {
  if (!waylandDisplay || waylandDisplay[0] == '\0') return false;
  std::string path = waylandDisplay;
  if (path.front() != '/') {
    if (!runtimeDir || runtimeDir[0] == '\0') return false;  // libwayland finds no socket either
    path = std::string(runtimeDir) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return answers;
}

}  // namespace tintscope
