#pragma once
// The readout on the command line: --print and --watch, with no window. They read through the
// same screen source and build the same readout as the window (with --sample, of the square
// around the pointer too), into a LineDisplay whose lines go to the standard output.

#include "CommandLine.h"
#include "ScreenSource.h"

namespace tintscope {

// Runs commandLine's Print or Watch in the application object's event loop, which must exist
// (the Wayland portal answers through it). Returns the exit status: 0 when done (Watch: stopped
// by SIGINT or SIGTERM, or its output's reader gone), 1 when the screen cannot be read, or the
// output cannot be written for another reason, with one line on stderr saying so.
int RunLineReadout(const CommandLine& commandLine, ScreenSource& screen);

}  // namespace tintscope
