#pragma once
// Whether the program's window can be shown where the toolkit would open it. Asked once by the
// entry before the toolkit starts: some displays make the toolkit abort (no display to
// connect to) or crash later while painting (an X screen of fewer than 15 bits or with a
// colormap-indexed visual), and the user should hear why in one plain line instead.

#include <string>

namespace tintscope {

// Why the window cannot be shown, in one line (no program name, no newline), or an empty
// string when it can or when that cannot be told before the toolkit starts. argv is read
// for the toolkit's own options (-platform, -display) and left as it is.
std::string WindowDisplayProblem(int argc, char* argv[]);

// Readies what the toolkit draws the window with on this platform; called once by the entry
// before the toolkit starts. A choice the user made in the environment stands.
void PrepareWindowDisplay();

}  // namespace tintscope
