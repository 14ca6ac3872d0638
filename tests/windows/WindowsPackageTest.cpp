// What a Windows user downloads, checked from the outside: the zip's contents, and an .exe that
// needs no DLL beyond Windows' own (a missing DLL stops a program before its first line).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ReleaseFiles.h"

namespace tintscope::test {
namespace {

TEST(WindowsPackageTest, TheExeImportsOnlyWindowsOwnDlls) {
  // Windows' system DLLs that Qt's Windows plugin, its style and the C runtime use.
  const std::set<std::string> windowsOwn{
      "advapi32.dll", "authz.dll",   "comdlg32.dll", "d3d11.dll",    "d3d9.dll",    "dwmapi.dll",
      "dwrite.dll",   "dxgi.dll",    "gdi32.dll",    "imm32.dll",    "kernel32.dll", "msvcrt.dll",
      "netapi32.dll", "ole32.dll",   "oleaut32.dll", "setupapi.dll", "shcore.dll",  "shell32.dll",
      "shlwapi.dll",  "user32.dll",  "userenv.dll",  "uxtheme.dll",  "version.dll", "winmm.dll",
      "ws2_32.dll",   "wtsapi32.dll"};
  const std::string dump = CommandOutput("x86_64-w64-mingw32-objdump -p '" TINTSCOPE_WINDOWS_PROGRAM "'");
  const std::regex dllName(R"(DLL Name: (\S+))");
  std::set<std::string> imported;
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), dllName); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    imported.insert(name);
  }
  std::cout << "  imports:";
  for (const std::string& name : imported) std::cout << " " << name;
  std::cout << "\n";
  EXPECT_TRUE(imported.count("kernel32.dll")) << "no import table read";
  for (const std::string& name : imported)
    EXPECT_TRUE(windowsOwn.count(name) || name.rfind("api-ms-win-", 0) == 0) << name << " is not Windows' own";
}

TEST(WindowsPackageTest, TheZipHoldsTheExeItsLicenceAndAReadme) {
  const std::filesystem::path unpacked = std::filesystem::temp_directory_path() / ("tintscope-zip-" + std::to_string(getpid()));
  std::filesystem::create_directories(unpacked);
  std::istringstream listing(
      CommandOutput("cd '" + unpacked.string() + "' && cmake -E tar xvf '" TINTSCOPE_WINDOWS_ZIP "' 2>&1"));
  std::set<std::string> entries;
  for (std::string line; std::getline(listing, line);) entries.insert(line.substr(line.rfind(' ') + 1));
  const std::set<std::string> expected{"tintscope-1.0/", "tintscope-1.0/tintscope.exe", "tintscope-1.0/tintscope.com",
                                       "tintscope-1.0/LICENSE.txt", "tintscope-1.0/README.txt"};
  EXPECT_EQ(entries, expected);

  const std::filesystem::path folder = unpacked / "tintscope-1.0";
  EXPECT_EQ(FileBytes(folder / "tintscope.exe"), FileBytes(TINTSCOPE_WINDOWS_PROGRAM)) << "not the built program";
  const std::string licence = FileBytes(folder / "LICENSE.txt");
  EXPECT_EQ(licence.rfind("MIT License\r\n", 0), 0u) << "the licence, in Windows' line ends";
  const std::string readme = FileBytes(folder / "README.txt");
  EXPECT_NE(readme.find("tintscope.exe"), std::string::npos);
  EXPECT_EQ(readme.find('\n'), readme.find("\r\n") + 1) << "Windows' line ends";
  std::filesystem::remove_all(unpacked);
}

}  // namespace
}  // namespace tintscope::test
