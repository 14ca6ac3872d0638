// The MSI under Wine, installed as winget or a user would (msiexec /i ... /qn, no administrator):
// the program, its launcher, the Start menu shortcut and the entry in Apps & features are
// there, the installed program reads the screen, a newer version replaces this one, and
// msiexec /x leaves nothing behind, in the files or the registry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Eventually.h"
#include "ReleaseFiles.h"
#include "WineSession.h"
#include "Xdotool.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class InstallerUnderWineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(1024, 768, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    wine_ = std::make_unique<WineSession>(server_->DisplayName());
    // Wine's menu builder would copy the Start menu shortcut into this machine's own menus
    // (~/.local/share/applications), outside the prefix.
    const WineSession::Result off =
        wine_->Run({"reg", "add", "HKCU\\Software\\Wine\\DllOverrides", "/v", "winemenubuilder.exe", "/d", "", "/f"});
    if (off.exitCode != 0) throw std::runtime_error("cannot turn Wine's menu builder off: " + off.output);
  }
  static void TearDownTestSuite() {
    wine_.reset();
    server_.reset();
  }

  // A folder of the Windows user's, as Wine's cmd names it, on this machine.
  static fs::path UserFolder(const std::string& variable) {
    const WineSession::Result echo = wine_->Run({"cmd", "/c", "echo %" + variable + "%"});
    std::string windows = echo.output.substr(0, echo.output.find_first_of("\r\n"));
    const WineSession::Result unix = wine_->Run({"winepath", "-u", windows});
    return unix.output.substr(0, unix.output.find_first_of("\r\n"));
  }

  // What Wine's registry holds of the program, in the user's hive and the machine's.
  static std::string RegistryMentions(const std::string& productCode) {
    std::string found;
    for (const char* hive : {"HKCU", "HKLM\\Software"}) {
      const fs::path file = fs::temp_directory_path() / ("tintscope-reg-" + std::to_string(getpid()) + ".reg");
      wine_->Run({"reg", "export", hive, WineSession::WindowsPath(file.string()), "/y"});
      // reg export writes UTF-16; the ASCII letters are every other byte.
      std::string text;
      const std::string bytes = FileBytes(file);
      for (std::size_t i = 0; i < bytes.size(); i += 2) text += bytes[i];
      fs::remove(file);
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        const std::string lower = Lower(line);
        if (lower.find("tintscope") != std::string::npos || lower.find(Lower(productCode)) != std::string::npos)
          found += line + "\n";
      }
    }
    return found;
  }

  // Every file and folder under the user's profile and the shared program data.
  static std::set<std::string> FilesOfTheUser() {
    std::set<std::string> files;
    for (const fs::path& root : {UserFolder("USERPROFILE"), UserFolder("ProgramData")}) {
      std::error_code ignored;
      for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ignored);
           it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_symlink()) it.disable_recursion_pending();  // Wine links Desktop, Documents... to $HOME
        files.insert(it->path().string());
      }
    }
    return files;
  }

  static std::string UninstallEntry(const std::string& productCode) {
    // Windows keeps a per-user product's entry with the user; Wine's msi writes it to the
    // machine's Uninstall key either way.
    for (const char* hive : {"HKCU", "HKLM"}) {
      const WineSession::Result entry =
          wine_->Run({"reg", "query",
                      std::string(hive) + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + productCode});
      if (entry.exitCode == 0) return entry.output;
    }
    return {};
  }

  static std::unique_ptr<XvfbServer> server_;
  static std::unique_ptr<WineSession> wine_;
};

std::unique_ptr<XvfbServer> InstallerUnderWineTest::server_;
std::unique_ptr<WineSession> InstallerUnderWineTest::wine_;

TEST_F(InstallerUnderWineTest, InstallsForTheUserAndUninstallsWithoutATrace) {
  const std::string msi = TINTSCOPE_WINDOWS_MSI;
  const std::string productCode = MsiProperty(msi, "ProductCode");
  ASSERT_FALSE(productCode.empty());
  EXPECT_TRUE(MsiProperty(msi, "ALLUSERS").empty()) << "a per-machine install would ask for an administrator";
  const std::set<std::string> before = FilesOfTheUser();
  ASSERT_TRUE(RegistryMentions(productCode).empty());

  ASSERT_EQ(wine_->Run({"msiexec", "/i", WineSession::WindowsPath(msi), "/qn"}).exitCode, 0);

  const fs::path installed = UserFolder("LOCALAPPDATA") / "Programs" / "Tintscope";
  for (const char* file : {"tintscope.exe", "tintscope.com", "README.txt", "LICENSE.txt"})
    EXPECT_TRUE(fs::is_regular_file(installed / file)) << installed / file;
  EXPECT_EQ(FileBytes(installed / "tintscope.exe"), FileBytes(TINTSCOPE_WINDOWS_PROGRAM)) << "not the built program";

  const fs::path shortcut = UserFolder("APPDATA") / "Microsoft/Windows/Start Menu/Programs/Tintscope.lnk";
  ASSERT_TRUE(fs::is_regular_file(shortcut));
  EXPECT_NE(Lower(FileBytes(shortcut)).find("tintscope\\tintscope.exe"), std::string::npos) << "the shortcut's target";

  const std::string entry = UninstallEntry(productCode);
  ASSERT_FALSE(entry.empty()) << "no entry in Apps & features";
  EXPECT_TRUE(std::regex_search(entry, std::regex(R"(DisplayName\s+REG_SZ\s+Tintscope\r?\n)"))) << entry;
  EXPECT_TRUE(std::regex_search(entry, std::regex(R"(DisplayVersion\s+REG_SZ\s+1\.0\.0\r?\n)"))) << entry;
  EXPECT_TRUE(std::regex_search(entry, std::regex(R"(Publisher\s+REG_SZ\s+The Tintscope developers\r?\n)"))) << entry;
  // Apps & features shows the icon Windows Installer keeps for the product (ARPPRODUCTICON).
  // Wine's installer may write it a moment after msiexec has returned, under load.
  const fs::path icon = UserFolder("APPDATA") / "Microsoft/Installer" / productCode / "tintscope.ico";
  EXPECT_TRUE(Eventually([&] { return fs::is_regular_file(icon); }, std::chrono::seconds(10))) << icon;

  // The installed program, from a console through its launcher, reads the screen.
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "321", "54"}));
  const WineSession::Result print =
      wine_->Run({"cmd", "/c", WineSession::WindowsPath((installed / "tintscope").string()) + " --print"});
  EXPECT_EQ(print.exitCode, 0);
  EXPECT_TRUE(std::regex_match(print.output, std::regex(R"(\d+ \d+ \d+ 321 54 \S+\r\n)"))) << print.output;

  ASSERT_EQ(wine_->Run({"msiexec", "/x", WineSession::WindowsPath(msi), "/qn"}).exitCode, 0);
  // Windows Installer's own cache folder stays, as it does on Windows.
  const std::set<std::string> after = FilesOfTheUser();
  std::string added, removed;
  for (const std::string& file : after)
    if (!before.count(file) && file != (UserFolder("APPDATA") / "Microsoft/Installer").string()) added += file + "\n";
  for (const std::string& file : before)
    if (!after.count(file)) removed += file + "\n";
  EXPECT_EQ(added, "") << "uninstalling left these behind";
  EXPECT_EQ(removed, "") << "uninstalling took these away";
  EXPECT_EQ(RegistryMentions(productCode), "") << "uninstalling left registry entries behind";
}

// A newer version with the same upgrade code, made from the same files: installing it over this
// one leaves one program, the newer, in Apps & features.
TEST_F(InstallerUnderWineTest, ANewerVersionReplacesThisOne) {
  const std::string msi = TINTSCOPE_WINDOWS_MSI;
  const std::string productCode = MsiProperty(msi, "ProductCode");
  const fs::path newer = fs::temp_directory_path() / ("tintscope-newer-" + std::to_string(getpid()) + ".msi");
  const std::string newerCode = "{0A1B2C3D-0000-4000-8000-000000001001}";
  const std::string build = "cd '" TINTSCOPE_MSI_STAGE "' && " TINTSCOPE_WIXL " --arch x64 -o '" + newer.string() +
                            "' -D Version=1.0.1 -D ProductCode=" + newerCode.substr(1, newerCode.size() - 2) +
                            " -D UpgradeCode=" + MsiProperty(msi, "UpgradeCode").substr(1, 36) +
                            " -D 'Publisher=The Tintscope developers' '" TINTSCOPE_WXS "' 2>&1";
  CommandOutput(build);
  ASSERT_TRUE(fs::is_regular_file(newer)) << build;

  ASSERT_EQ(wine_->Run({"msiexec", "/i", WineSession::WindowsPath(msi), "/qn"}).exitCode, 0);
  ASSERT_FALSE(UninstallEntry(productCode).empty());
  ASSERT_EQ(wine_->Run({"msiexec", "/i", WineSession::WindowsPath(newer.string()), "/qn"}).exitCode, 0);
  EXPECT_EQ(UninstallEntry(productCode), "") << "the older version is still installed beside the newer";
  const std::string entry = UninstallEntry(newerCode);
  EXPECT_TRUE(std::regex_search(entry, std::regex(R"(DisplayVersion\s+REG_SZ\s+1\.0\.1\r?\n)"))) << entry;
  EXPECT_TRUE(fs::is_regular_file(UserFolder("LOCALAPPDATA") / "Programs/Tintscope/tintscope.exe"));

  EXPECT_EQ(wine_->Run({"msiexec", "/x", WineSession::WindowsPath(newer.string()), "/qn"}).exitCode, 0);
  EXPECT_FALSE(fs::exists(UserFolder("LOCALAPPDATA") / "Programs/Tintscope"));
  fs::remove(newer);
}

}  // namespace
}  // namespace tintscope::test
