#pragma once
// --keep-key and --pause-key: the keys that reach the program from any window. Read by
// CommandLine; plain C++ so that the names are checked with the rest of the command line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KeyCombination.h"

namespace tintscope {

// Free by default on GNOME, KDE Plasma, Xfce and Windows (see the README for what was checked).
inline constexpr std::string_view DefaultKeepKey = "Ctrl+Alt+Shift+C";
inline constexpr std::string_view DefaultPauseKey = "Ctrl+Alt+Shift+P";

struct GlobalKeyChoice {
  std::optional<KeyCombination> Keep;   // keep the colour under the pointer and copy it; none: off
  std::optional<KeyCombination> Pause;  // pause or resume the readout; none: off
};

// Both keys at their defaults.
GlobalKeyChoice DefaultGlobalKeys();

// Takes option's value (option as the user typed it, "--keep-key", for the message) into key:
// a combination ParseKeyCombination reads, or "none" to switch the key off. Returns what is
// wrong, in one line for "tintscope: ...; try --help", or an empty string.
std::string ReadKeyOption(std::string_view option, std::string_view value, std::optional<KeyCombination>& key);

// Once both are read: one combination cannot do both. What is wrong, or an empty string.
std::string CheckGlobalKeys(const GlobalKeyChoice& keys);

// A key found off, and why ("another program holds Ctrl+Alt+Shift+C").
struct KeyOff {
  std::string Id;  // "keep", "pause"
  std::string Problem;
};

// What the program says of the keys found off: one line for each reason, in the order first
// given, naming every key it holds for ("the keep and pause keys are off: ...").
std::vector<std::string> KeysOffLines(const std::vector<KeyOff>& off);

// The options' texts for --help.
inline constexpr std::string_view KeepKeyHelp =
    "The key that keeps and copies the colour from any window (Ctrl+Alt+Shift+C; none: off).";
inline constexpr std::string_view PauseKeyHelp =
    "The key that pauses and resumes the readout from any window (Ctrl+Alt+Shift+P; none: off).";

}  // namespace tintscope
