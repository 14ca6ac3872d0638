#pragma once
// A built program driven from outside on a private X server, as a user drives it: started as a
// process of its own, given real keys and clicks through xdotool, read through the pixels of its
// window and through the texts its fields copy to the clipboard, and watched as it ends. One
// implementation for each program: the Linux one (e2e/LinuxProgramDriver.h) and the Windows one
// under Wine (windows/WineProgramDriver.h). Every place below is in the main window's client
// area unless said otherwise.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XObserver.h"
#include "XScreen.h"

namespace tintscope::test {

using Keys = std::vector<std::string>;  // xdotool key names, pressed one after another

struct Point {
  int x = 0, y = 0;
};

struct Rect {
  int x, y, width, height;
};

// The main window as laid out.
inline const std::string MainTitle = "Tintscope v1.0";
constexpr int MainWidth = 305, MainHeight = 135;  // its client area
constexpr int LaidOutX = 327, LaidOutY = 107;
constexpr Rect SwatchBox{245, 25, 26, 21};   // Shape1 at 240,20 inside GroupBox1 at 5,5
constexpr Rect SwatchFill{246, 26, 24, 19};  // inside its 1-pixel outline
constexpr Rect Button2Face{10, 105, 76, 25};
constexpr Rect Button1Face{220, 105, 75, 25};

// How the program ended: its exit code, or the signal that ended it.
struct Ending {
  int code = -1;
  int signal = 0;  // 0 when it exited
};

// The six fields as a user copies them out.
struct Fields {
  std::string red, green, blue, x, y, hex;
};

std::string Show(const std::optional<Rgb>& colour);

class ProgramDriver {
 public:
  static constexpr Rgb Background{96, 96, 96};  // the screen's, at the start of each case

  virtual ~ProgramDriver();
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  // Starts the program and returns at once.
  virtual void Launch() = 0;
  // Where the main window's client area is, as soon as that can be known (before it is drawn,
  // where the program's place is known in advance); true once it is.
  virtual bool LocateClientArea() = 0;
  // Looks for the main window on the screen; true once found.
  virtual bool FindMainWindow() = 0;
  // Waits until the program has ended, at most timeout; nothing while it still runs.
  virtual std::optional<Ending> WaitForExit(std::chrono::milliseconds timeout) = 0;
  virtual pid_t Pid() const = 0;
  // The focused message dialog's text as the platform's own copy gives it; nothing where the
  // platform has no such copy (Qt copies a message box's text on Windows only).
  virtual std::optional<std::string> MessageText();

  // How long what is expected may take to happen, and the start to show the window.
  std::chrono::milliseconds Patience() const { return patience_; }
  std::chrono::milliseconds StartTime() const { return startTime_; }

  // Starts the program; true once its main window is on the screen with its swatch drawn.
  bool Start();
  // The same, and gives the main window the input focus.
  bool StartFocused();
  bool FocusMain() { return Focus(main_); }
  static bool Focus(const TopWindow& window);
  bool Press(const Keys& keys) const;
  // Presses keys that should turn Pause into Start or back; true once the new caption is
  // drawn. The caption says the key has been handled, so nothing after this races with it.
  bool PressChangingCaption(const Keys& keys);
  bool ClickInTheMiddleOf(const Rect& place);

  std::vector<Rgb> PixelsOf(const Rect& place);
  // The swatch's fill colour, when the whole fill shows one.
  std::optional<Rgb> Swatch();
  bool SwatchShows(Rgb colour) { return Swatch() == colour; }

  // What keys copy to the clipboard, as a user gets it.
  std::string CopiedText(const Keys& keys);
  // A field's text: keys that put the focus in it, then select all and copy.
  std::string FieldText(const Keys& focus);
  // Each field in turn: R, G, B, X and Y by their letters with Alt; the colour text (whose
  // label focuses nothing) by Tab from Y.
  Fields ReadFields();

  // The program's windows on the screen other than the main one (its dialogs).
  std::vector<TopWindow> Dialogs();
  // Waits for exactly one dialog to be on the screen.
  std::optional<TopWindow> WaitForDialog();
  bool WaitForNoDialog();
  // In the middle of the screen, as near as the window's frame lets it be told.
  bool Centred(const TopWindow& window) const;

  bool Running() { return !WaitForExit(std::chrono::milliseconds(0)); }

  const TopWindow& MainWindow() const { return main_; }
  Point ClientArea() const { return client_; }
  XScreen& Screen() { return *screen_; }
  XObserver& Observer() { return *observer_; }

 protected:
  struct Pace {
    std::chrono::milliseconds patience, startTime;
    int keyDelay;       // milliseconds between the keys of one press
    int centringSlack;  // pixels a window's centre may lie off the screen's
  };
  // A fresh look at the screen of displayName, filled with the background colour.
  ProgramDriver(const std::string& displayName, Pace pace);

  TopWindow main_;  // the main window's X window
  Point client_;    // where its client area is on the X screen

 private:
  std::unique_ptr<XScreen> screen_;      // paints and moves the pointer
  std::unique_ptr<XObserver> observer_;  // reads
  std::chrono::milliseconds patience_, startTime_;
  int keyDelay_, centringSlack_;
};

}  // namespace tintscope::test
