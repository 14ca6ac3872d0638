#pragma once
// The portal's restore token, kept so that the screen-sharing dialog appears once and not at
// every start: $XDG_CONFIG_HOME/tintscope/restore-token (or ~/.config/...), readable by the
// user only. It is the only thing the program stores.

#include <string>

namespace tintscope {

// The file's path from the environment; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string RestoreTokenPath();

// The stored token, or empty when there is none.
std::string LoadRestoreToken(const std::string& path);

// Replaces the stored token (mode 0600, the folder created 0700 when missing). False on failure.
bool SaveRestoreToken(const std::string& path, const std::string& token);

}  // namespace tintscope
