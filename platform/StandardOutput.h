#pragma once
// The standard output of a program that writes lines for another to read.

namespace tintscope {

// From now on, writing to a pipe that nobody reads any more fails (EPIPE) instead of ending the
// process, so the program can end in its own way.
void KeepRunningOnBrokenPipe();

// True when the standard output is a pipe (or socket) whose reader has gone: no line written
// there will ever be read. Answers without writing anything.
bool StandardOutputGone();

}  // namespace tintscope
