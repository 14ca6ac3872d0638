#pragma once
// Reading what the Windows build made, as the tools that take it read it.

#include <filesystem>
#include <string>

namespace tintscope::test {

// What a shell command writes to its standard output; a test fails when it does not succeed.
std::string CommandOutput(const std::string& command);
// A file's bytes, as they are.
std::string FileBytes(const std::filesystem::path& file);
// A property of an MSI (its Property table, read with msitools' msiinfo); empty when it has none.
std::string MsiProperty(const std::string& msi, const std::string& name);

}  // namespace tintscope::test
