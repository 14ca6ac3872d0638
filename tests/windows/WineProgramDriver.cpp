#include "WineProgramDriver.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "XvfbServer.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;

struct Stage {
  Stage() : server(1024, 768, 24), wine(server.DisplayName()) {
    wine.PrepareForWindows();
    probe = wine.Start({TINTSCOPE_WIN32_SCREEN_PROBE});
    probe->Ask("resolve 0");
  }
  // Destroyed in reverse: the probe ends, then Wine, while the display is still there.
  XvfbServer server;
  WineSession wine;
  std::unique_ptr<WineProgram> probe;
};

// Set up by the first case that needs it; a stage that failed is not tried again.
Stage& TheStage() {
  static std::unique_ptr<Stage> stage;
  static std::string failure;
  if (!stage && failure.empty()) {
    try {
      stage = std::make_unique<Stage>();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!stage) throw std::runtime_error("Wine did not set up: " + failure);
  return *stage;
}

}  // namespace

WineProgramDriver::WineProgramDriver()
    : ProgramDriver(DisplayName(),
                    // Wine is slower to start and to draw than the Linux program, and a frame
                    // Windows 10 would give an invisible resize border is that much off centre.
                    {.patience = 10s, .startTime = 30s, .keyDelay = 30, .centringSlack = 5}) {}

WineProgramDriver::~WineProgramDriver() { Stop(); }

void WineProgramDriver::Launch(const std::vector<std::string>& args) { Launch(TheStage().wine, args); }

void WineProgramDriver::Launch(WineSession& wine, const std::vector<std::string>& args) {
  Stop();
  program_ = wine.Start(args);
}

std::unique_ptr<WineProgram> WineProgramDriver::StartBeside(const std::vector<std::string>& args) {
  return TheStage().wine.Start(args);
}

const std::string& WineProgramDriver::DisplayName() { return TheStage().server.DisplayName(); }

void WineProgramDriver::Stop() {
  if (program_) program_->Close(0s);
}

std::string WineProgramDriver::Ask(const std::string& command) {
  std::string answer = TheStage().probe->Ask(command);
  std::cout << "  " << command << " -> " << answer << "\n";
  return answer;
}

bool WineProgramDriver::LocateClientArea() { return main_.id != 0 || FindMainWindow(); }

// Wine's frame has its border the same on the left, the right and below, the caption above.
bool WineProgramDriver::FindMainWindow() {
  for (const TopWindow& w : Observer().WindowsOf(program_->Pid()))
    if (w.title == MainTitle) {
      main_ = w;
      frameLeft_ = (w.width - MainWidth) / 2;
      frameTop_ = w.height - MainHeight - frameLeft_;
      client_ = {w.x + frameLeft_, w.y + frameTop_};
      fromLaidOut_ = {client_.x - LaidOutX, client_.y - LaidOutY};
      return true;
    }
  return false;
}

std::optional<Ending> WineProgramDriver::WaitForExit(std::chrono::milliseconds timeout) {
  const std::optional<int> code = program_->WaitForExit(timeout);
  if (!code) return std::nullopt;
  return Ending{.code = *code};  // Wine tells an exit code only
}

std::optional<std::string> WineProgramDriver::MessageText() { return FieldText({}); }

}  // namespace tintscope::test
