// What the Windows build leaves for a release, read as the tools that take it read it: the
// winget manifest (its required fields, and the SHA-256 of the very files built beside it), the
// MSI's tables, and what the exe tells Windows (its manifest) and its user (About).
//
// The required fields of the 1.6.0 manifests are those the Windows Package Manager's own
// documentation of the schema marks "Required Field": doc/manifest/schema/1.6.0/version.md,
// defaultLocale.md and installer.md in the microsoft/winget-pkgs repository. The JSON schemas
// themselves (winget-cli, schemas/JSON/manifests/v1.6.0) are not at hand when the tests run.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AboutInfo.h"
#include "ReleaseFiles.h"

namespace tintscope::test {
namespace {

namespace fs = std::filesystem;

const fs::path BuildFolder = fs::path(TINTSCOPE_WINDOWS_PROGRAM).parent_path();
const fs::path Manifests = BuildFolder / "winget";

// The part of YAML the manifests use: keys at the top level, and the list of installers with
// their keys (a nested list's keys as "List.Key").
struct Manifest {
  std::map<std::string, std::string> top;
  std::vector<std::map<std::string, std::string>> installers;
};

std::string Unquoted(std::string value) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

Manifest Read(const fs::path& file) {
  Manifest manifest;
  std::ifstream in(file);
  std::string list;    // the top-level key whose list is being read
  std::string nested;  // the installer's key whose list is being read
  for (std::string line; std::getline(in, line);) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') continue;
    std::string content = line.substr(indent);
    const bool item = content.rfind("- ", 0) == 0;
    if (item) content = content.substr(2);
    const std::size_t colon = content.find(':');
    const std::string key = colon == std::string::npos ? content : content.substr(0, colon);
    const std::string value =
        colon == std::string::npos ? "" : Unquoted(content.substr(colon + 1 + (colon + 1 < content.size())));
    if (indent == 0) {
      manifest.top[key] = value;
      list = key;
      continue;
    }
    if (manifest.top[list].empty()) manifest.top[list] = "(a list)";
    if (list != "Installers") continue;
    if (indent == 2 && item) manifest.installers.emplace_back();
    if (manifest.installers.empty()) continue;
    if (indent <= 4) {
      manifest.installers.back()[key] = value;
      nested = key;
    } else {
      manifest.installers.back()[std::string(nested).append(".").append(key)] = value;
    }
  }
  return manifest;
}

void ExpectFields(const std::map<std::string, std::string>& fields, const std::set<std::string>& required,
                  const std::string& where) {
  for (const std::string& name : required) {
    const auto field = fields.find(name);
    EXPECT_TRUE(field != fields.end() && !field->second.empty()) << where << " lacks " << name;
  }
}

std::string Sha256(const fs::path& file) {
  std::string sum = CommandOutput("sha256sum '" + file.string() + "'").substr(0, 64);
  for (char& c : sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return sum;
}

TEST(WindowsReleaseFilesTest, WingetManifestHasTheRequiredFieldsAndTheBuiltFilesHashes) {
  const Manifest version = Read(Manifests / "Tintscope.Tintscope.yaml");
  const Manifest locale = Read(Manifests / "Tintscope.Tintscope.locale.en-US.yaml");
  const Manifest installer = Read(Manifests / "Tintscope.Tintscope.installer.yaml");

  ExpectFields(version.top, {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
               "the version file");
  ExpectFields(locale.top,
               {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                "ShortDescription", "ManifestType", "ManifestVersion"},
               "the default locale");
  ExpectFields(installer.top, {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
               "the installer file");
  EXPECT_EQ(version.top.at("ManifestType"), "version");
  EXPECT_EQ(locale.top.at("ManifestType"), "defaultLocale");
  EXPECT_EQ(installer.top.at("ManifestType"), "installer");
  for (const Manifest* m : {&version, &locale, &installer}) {
    EXPECT_EQ(m->top.at("ManifestVersion"), "1.6.0");
    EXPECT_EQ(m->top.at("PackageIdentifier"), "Tintscope.Tintscope") << "the files' names carry it";
    EXPECT_EQ(m->top.at("PackageVersion"), "1.0");
  }
  EXPECT_EQ(version.top.at("DefaultLocale"), locale.top.at("PackageLocale")) << "the locale file's name carries it";

  const std::string zipEntries = CommandOutput("cmake -E tar tf '" TINTSCOPE_WINDOWS_ZIP "'");
  std::set<std::string> types;
  ASSERT_EQ(installer.installers.size(), 2u);
  for (const auto& entry : installer.installers) {
    const std::string type = entry.count("InstallerType") ? entry.at("InstallerType") : "";
    SCOPED_TRACE(type);
    types.insert(type);
    ExpectFields(entry, {"Architecture", "InstallerType", "InstallerUrl", "InstallerSha256"}, "an installer");
    EXPECT_EQ(entry.at("Architecture"), "x64");
    const std::string url = entry.at("InstallerUrl");
    EXPECT_TRUE(url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) << url;
    const fs::path file = BuildFolder / url.substr(url.rfind('/') + 1);
    ASSERT_TRUE(fs::is_regular_file(file)) << "the URL names no file of this build: " << url;
    EXPECT_EQ(entry.at("InstallerSha256"), Sha256(file)) << file;
    if (type == "zip") {
      // An archive also names its portable program, which must be in it.
      ExpectFields(entry, {"NestedInstallerType", "NestedInstallerFiles.RelativeFilePath"}, "the zip");
      EXPECT_EQ(entry.at("NestedInstallerType"), "portable");
      std::string inside = entry.at("NestedInstallerFiles.RelativeFilePath");
      for (char& c : inside)
        if (c == '\\') c = '/';
      EXPECT_NE(zipEntries.find(inside + "\n"), std::string::npos) << inside << " is not in the zip:\n" << zipEntries;
    }
    if (type == "msi") {
      EXPECT_EQ(entry.at("Scope"), "user");
      EXPECT_EQ(entry.at("ProductCode"), MsiProperty(TINTSCOPE_WINDOWS_MSI, "ProductCode"));
      EXPECT_EQ(entry.at("AppsAndFeaturesEntries.UpgradeCode"), MsiProperty(TINTSCOPE_WINDOWS_MSI, "UpgradeCode"));
      EXPECT_EQ(entry.at("AppsAndFeaturesEntries.DisplayVersion"),
                MsiProperty(TINTSCOPE_WINDOWS_MSI, "ProductVersion"));
    }
  }
  EXPECT_EQ(types, (std::set<std::string>{"zip", "msi"}));
}

TEST(WindowsReleaseFilesTest, MsiInstallsPerUserWithAShortcutAnIconAndAnUpgradeCode) {
  EXPECT_EQ(MsiProperty(TINTSCOPE_WINDOWS_MSI, "ProductName"), "Tintscope");
  EXPECT_EQ(MsiProperty(TINTSCOPE_WINDOWS_MSI, "ProductVersion"), "1.0.0");
  EXPECT_EQ(MsiProperty(TINTSCOPE_WINDOWS_MSI, "ALLUSERS"), "") << "per user";
  EXPECT_EQ(MsiProperty(TINTSCOPE_WINDOWS_MSI, "ARPPRODUCTICON"), "tintscope.ico");
  const std::string upgrades = CommandOutput("msiinfo export '" TINTSCOPE_WINDOWS_MSI "' Upgrade");
  EXPECT_NE(upgrades.find(MsiProperty(TINTSCOPE_WINDOWS_MSI, "UpgradeCode") + "\t"), std::string::npos)
      << "older versions are not found:\n"
      << upgrades;
  const std::string sequence = CommandOutput("msiinfo export '" TINTSCOPE_WINDOWS_MSI "' InstallExecuteSequence");
  EXPECT_NE(sequence.find("RemoveExistingProducts"), std::string::npos) << "older versions are not removed";
  const std::string shortcuts = CommandOutput("msiinfo export '" TINTSCOPE_WINDOWS_MSI "' Shortcut");
  EXPECT_NE(shortcuts.find("ProgramMenuFolder\tTintscope\t"), std::string::npos) << shortcuts;
  EXPECT_NE(shortcuts.find("[INSTALLDIR]tintscope.exe"), std::string::npos) << shortcuts;
  const std::string folders = CommandOutput("msiinfo export '" TINTSCOPE_WINDOWS_MSI "' Directory");
  EXPECT_NE(folders.find("LocalAppDataFolder"), std::string::npos) << "not in the user's own folders:\n" << folders;
}

TEST(WindowsReleaseFilesTest, ExeDeclaresWindows10And11AndCarriesTheAboutValues) {
  const std::string exe = FileBytes(TINTSCOPE_WINDOWS_PROGRAM);
  EXPECT_NE(exe.find(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"), std::string::npos)
      << "the manifest does not name Windows 10 and 11";
  // The About message as Qt keeps it in the program: UTF-16.
  const auto utf16 = [](const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    return wide;
  };
  const std::string about = "Programmer: " TINTSCOPE_ABOUT_PROGRAMMER "\r\nCountry: " TINTSCOPE_ABOUT_COUNTRY
                            "\r\nE-mail: " TINTSCOPE_ABOUT_EMAIL;
  EXPECT_NE(exe.find(utf16(about)), std::string::npos) << "not this build's About message: " << about;
}

}  // namespace
}  // namespace tintscope::test
