#include "ProgramLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "ProcessUsage.h"

extern char** environ;

namespace tintscope::bench {

namespace {

using Clock = std::chrono::steady_clock;

const std::string_view WindowTitle = "Tintscope v1.0";

// The middle of the swatch in the window: GroupBox1 at (5, 5), Shape1 at (240, 20) in it,
// 26 x 21 pixels.
constexpr int SwatchX = 5 + 240 + 13;
constexpr int SwatchY = 5 + 20 + 10;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

// The probe's own connection, listening for windows mapped on the root.
class Probe {
 public:
  explicit Probe(const std::string& displayName) {
    int screenNumber = 0;
    connection_ = xcb_connect(displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to " + displayName);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    depthMask_ = screen->root_depth >= 32 ? ~0u : (1u << screen->root_depth) - 1;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  ~Probe() { xcb_disconnect(connection_); }

  std::uint32_t PixelUnderPointer() {
    XcbPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (!pointer) throw std::runtime_error("cannot query the pointer");
    return Pixel(pointer->root_x, pointer->root_y);
  }

  // The raw pixel value on screen at (x, y) of the root window, windows on it included.
  std::uint32_t Pixel(int x, int y) {
    XcbPtr<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr));
    std::uint32_t value = 0;
    if (image) std::memcpy(&value, xcb_get_image_data(image.get()),
                           std::min<std::size_t>(sizeof value, xcb_get_image_data_length(image.get())));
    return value & depthMask_;
  }

  // A top-level window titled title that was mapped since the last call, or 0.
  xcb_window_t NextMappedWindow(std::string_view title) {
    while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      if (Title(map->window) == title) return map->window;
    }
    return 0;
  }

  void WaitForEvents(int milliseconds) {
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&p, 1, milliseconds);
  }

  // Where the window's top-left corner is on the root window.
  std::pair<int, int> Origin(xcb_window_t window) {
    XcbPtr<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!reply) throw std::runtime_error("the program's window vanished");
    return {reply->dst_x, reply->dst_y};
  }

 private:
  std::string Title(xcb_window_t window) {
    XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::uint32_t depthMask_ = ~0u;
};

// The environment the program gets: ours, on the given display, through Qt's xcb platform.
std::vector<std::string> ProgramEnvironment(const std::string& displayName) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") && !text.starts_with("QT_QPA_PLATFORM="))
      environment.emplace_back(text);
  }
  environment.push_back("DISPLAY=" + displayName);
  environment.push_back("QT_QPA_PLATFORM=xcb");
  return environment;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

ProgramLaunch::ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath) {
  Launch(program, displayName, logPath, std::string(WindowTitle), true);
}

ProgramLaunch::ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath,
                             const std::vector<std::string>& arguments) {
  Launch(program, displayName, logPath, std::string(WindowTitle), true, arguments);
}

ProgramLaunch::ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath,
                             const std::string& title) {
  Launch(program, displayName, logPath, title, false);
}

ProgramLaunch::ProgramLaunch(const std::string& program, const std::string& displayName, const std::string& logPath,
                             NoWindow) {
  Launch(program, displayName, logPath, std::string(), false);
}

void ProgramLaunch::Launch(const std::string& program, const std::string& displayName, const std::string& logPath,
                           const std::string& title, bool watchSwatch, const std::vector<std::string>& arguments) {
  Probe probe(displayName);
  const std::uint32_t expected = probe.PixelUnderPointer();

  // Everything the child needs is made before fork: it only redirects and execs.
  const std::vector<std::string> environment = ProgramEnvironment(displayName);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) throw std::runtime_error("cannot open " + logPath);

  const auto start = Clock::now();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(log);
  if (title.empty()) return;  // no window to wait for

  try {
    constexpr double Limit = 15'000;
    xcb_window_t window = 0;
    while (window == 0) {
      if (MillisecondsSince(start) > Limit) throw std::runtime_error("no window titled " + title + " within 15 s");
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("the program ended before it showed its window (see " + logPath + ")");
      }
      probe.WaitForEvents(5);
      window = probe.NextMappedWindow(title);
    }
    mapped_ = MillisecondsSince(start);
    filled_ = mapped_;
    filledCpu_ = 1000 * ReadProcessRuntime(pid_);
    if (!watchSwatch) return;

    // Mapped is not yet drawn: look at the swatch on screen until it shows the pixel under
    // the pointer, every half millisecond.
    const auto [left, top] = probe.Origin(window);
    while (probe.Pixel(left + SwatchX, top + SwatchY) != expected) {
      if (MillisecondsSince(start) > Limit) throw std::runtime_error("the window's swatch never showed the colour under the pointer");
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    filled_ = MillisecondsSince(start);
    filledCpu_ = 1000 * ReadProcessRuntime(pid_);
  } catch (...) {
    Stop();
    throw;
  }
}

ProgramLaunch::~ProgramLaunch() { Stop(); }

void ProgramLaunch::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace tintscope::bench
