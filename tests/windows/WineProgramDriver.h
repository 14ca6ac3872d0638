#pragma once
// The Windows program, tintscope.exe, under Wine on a private Xvfb: one server, one Wine prefix
// and one screen probe for the whole test program (a prefix takes seconds to set up). Wine
// draws its own frames (no window manager runs), so the main window's X window is the whole
// window, frame and all, with the client area inside.

#include <memory>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "WineSession.h"

namespace tintscope::test {

class WineProgramDriver : public ProgramDriver {
 public:
  WineProgramDriver();
  ~WineProgramDriver() override;

  void Launch() override { Launch({TINTSCOPE_WINDOWS_PROGRAM}); }
  // Another Windows program, or the program through another (Wine's explorer), in the shared
  // Wine or in another.
  void Launch(const std::vector<std::string>& args);
  void Launch(WineSession& wine, const std::vector<std::string>& args);
  // The frame is found first: the client area's place follows from it.
  bool LocateClientArea() override;
  bool FindMainWindow() override;
  std::optional<Ending> WaitForExit(std::chrono::milliseconds timeout) override;
  pid_t Pid() const override { return program_->Pid(); }
  // The focused message dialog's text: Qt copies it with Ctrl+C, in Windows' own form of a
  // message box.
  std::optional<std::string> MessageText() override;

  // Another Windows program in the shared Wine, beside the one driven (Notepad, to type into).
  static std::unique_ptr<WineProgram> StartBeside(const std::vector<std::string>& args);
  // Ends the program now, if it still runs.
  void Stop();
  // Asks the screen probe, a Windows program of the tests in the same Wine, and logs the answer.
  static std::string Ask(const std::string& command);
  // The X display that the programs are shown on.
  static const std::string& DisplayName();

  // The frame round the client area as Wine draws it here, and where the client area lies from
  // the laid-out place: kept from the last main window found, for a program on Wine's own
  // desktop, whose frame is no X window.
  int FrameLeft() const { return frameLeft_; }
  int FrameTop() const { return frameTop_; }
  Point FromLaidOut() const { return fromLaidOut_; }
  void SetClientArea(Point onTheXScreen) { client_ = onTheXScreen; }

 private:
  std::unique_ptr<WineProgram> program_;
  int frameLeft_ = 0, frameTop_ = 0;
  Point fromLaidOut_;
};

}  // namespace tintscope::test
