#pragma once
// Real X input for the program under test: runs xdotool on the current DISPLAY.

#include <string>
#include <vector>

namespace tintscope::test {

// Runs `xdotool args...` and waits for it to finish; true when it succeeded. xdotool sends
// its events through XTEST and syncs with the server before it exits.
bool Xdotool(const std::vector<std::string>& args);

}  // namespace tintscope::test
