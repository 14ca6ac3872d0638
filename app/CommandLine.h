#pragma once
// What the command line asks for. It is read before anything connects to a display, so that
// --help, --version and mistakes are answered anywhere, also where no display can be had.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

#include "KeyOptions.h"
#include "OutputTemplate.h"

namespace tintscope {

struct CommandLine {
  enum class Action {
    Window,   // the main window (no options of ours)
    Print,    // one line and the end
    Watch,    // a line for every change, until stopped
    Help,     // Text: the usage, for stdout
    Version,  // Text: the version line, for stdout
    Error,    // Text: one line saying what is wrong, for stderr
  };
  Action Do = Action::Window;
  bool Json = false;             // lines as JSON objects
  bool Srgb = false;             // the colours written as sRGB, through the monitor's profile
  bool Loupe = false;            // the window opens with its loupe
  bool Inspector = false;        // the window opens with its inspector
  GlobalKeyChoice Keys = DefaultGlobalKeys();  // the window's keys from any window
  std::int32_t Interval = 10;    // ms between reads for Watch
  std::string Display;           // Qt's -display: the X display to read (and show the window on); empty: DISPLAY
  // Print and Watch: each line the template filled in, rather than R G B X Y TEXT.
  std::optional<OutputTemplate> Format;
  // Print and Watch: the colour of the SampleSize x SampleSize square around the pointer, its
  // channels' means (or medians) rather than the pixel's; 0 for the pixel alone.
  std::int32_t SampleSize = 0;
  bool Median = false;
  QString Text;
};

// arguments: the program name, then the arguments as given. Qt's own options (-platform,
// -display, -style and the like) are let through for the application object to take.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace tintscope
