// tintscope.com, the console launcher, as a user meets it at a command prompt under Wine: the
// lines of --print, --help and a usage error shown in the console before the prompt comes
// back, with the exit status the README gives; Ctrl+C ending --watch with its last line whole;
// arguments with blanks, quotes and backslashes reaching the program as the C runtime splits
// them, the same as for tintscope.exe alone.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleUnderWine.h"
#include "WineSession.h"
#include "Xdotool.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path ProgramFolder = std::filesystem::path(TINTSCOPE_WINDOWS_PROGRAM).parent_path();
// One reading: R G B X Y TEXT.
const std::regex Reading(R"((\d{1,3}) (\d{1,3}) (\d{1,3}) (-?\d+) (-?\d+) (cl\w+|\$[0-9A-F]{8}))");

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();  // the console's blank cells
    lines.push_back(line);
  }
  return lines;
}

class ConsoleLauncherTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(1024, 768, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    wine_ = std::make_unique<WineSession>(server_->DisplayName());
  }
  static void TearDownTestSuite() {
    wine_.reset();
    server_.reset();
  }

  // The prompt of an interactive cmd in the program's folder.
  static std::string Prompt() { return WineSession::WindowsPath(ProgramFolder.string()) + ">"; }

  static std::unique_ptr<XvfbServer> server_;
  static std::unique_ptr<WineSession> wine_;
};

std::unique_ptr<XvfbServer> ConsoleLauncherTest::server_;
std::unique_ptr<WineSession> ConsoleLauncherTest::wine_;

// Typed at cmd's prompt, each command's lines come before the next prompt, and %errorlevel% is
// its exit status: the prompt waited for the program.
TEST_F(ConsoleLauncherTest, ThePromptWaitsAndTheLinesComeBeforeIt) {
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "123", "45"}));
  ConsoleUnderWine console(*wine_, {"cmd"}, ProgramFolder.string());
  std::size_t prompts = 0;
  const auto nextPrompt = [&] {
    ++prompts;
    return console.WaitUntil(
        [&](const std::string& shown) {
          std::size_t count = 0;
          for (std::size_t at = shown.find(Prompt()); at != std::string::npos; at = shown.find(Prompt(), at + 1))
            ++count;
          return count >= prompts;
        },
        60s);
  };
  ASSERT_TRUE(nextPrompt()) << "no prompt; the console shows:\n" << console.Shown();

  struct Command {
    std::string typed;
    std::string firstLine;  // a regular expression
    std::string status;
  };
  const Command commands[] = {
      {"tintscope --print", R"(\d+ \d+ \d+ 123 45 \S+)", "0"},
      {"tintscope --version", "tintscope 1\\.0", "0"},
      {"tintscope --help", R"(Usage: tintscope \[options\])", "0"},
      {"tintscope --print --watch", "tintscope: --print and --watch exclude each other; try --help", "2"},
      {"tintscope --bogus", "tintscope: unknown option 'bogus'; try --help", "2"},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.typed);
    console.Type(command.typed);
    ASSERT_TRUE(nextPrompt()) << "the program did not end; the console shows:\n" << console.Shown();
    console.Type("echo [%errorlevel%]");
    ASSERT_TRUE(nextPrompt()) << console.Shown();

    // What came between the command as typed and the prompt after it.
    const std::string shown = console.Shown();
    const std::size_t typed = shown.rfind(Prompt() + command.typed);
    ASSERT_NE(typed, std::string::npos) << shown;
    const std::size_t outputStart = shown.find('\n', typed) + 1;
    const std::size_t nextPromptAt = shown.find(Prompt(), outputStart);
    std::vector<std::string> output = Lines(shown.substr(outputStart, nextPromptAt - outputStart));
    while (!output.empty() && output.front().empty()) output.erase(output.begin());
    ASSERT_FALSE(output.empty()) << "nothing before the prompt came back:\n" << shown;
    EXPECT_TRUE(std::regex_match(output.front(), std::regex(command.firstLine))) << output.front();
    if (command.typed == "tintscope --help") {
      EXPECT_NE(shown.find("--watch", outputStart), std::string::npos);
      EXPECT_LT(shown.find("--watch", outputStart), nextPromptAt) << "the help went on after the prompt";
    }
    const std::vector<std::string> after = Lines(shown.substr(nextPromptAt));
    ASSERT_GE(after.size(), 2u) << shown;
    EXPECT_EQ(after[1], "[" + command.status + "]") << "the exit status";
  }
  console.Type("exit");
  EXPECT_EQ(console.WaitForExit(30s), 0);
}

// The launcher gets Ctrl+C and the exe, no member of the console, does not: the launcher must
// pass it on. Wine's cmd keeps no Ctrl+C handler of its own (Windows' does) and would end with
// the first one, so the launcher runs on the console alone here.
TEST_F(ConsoleLauncherTest, CtrlCEndsWatchWithItsLastLineWhole) {
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "10", "10"}));
  ConsoleUnderWine console(*wine_, {(ProgramFolder / "tintscope.com").string(), "--watch"}, ProgramFolder.string());
  ASSERT_TRUE(console.WaitUntil([](const std::string& shown) { return shown.find('\n') != std::string::npos; }, 60s))
      << "no first line; the console shows:\n"
      << console.Shown();

  // Lines keep coming while the pointer moves, so Ctrl+C meets a program that is writing.
  std::atomic<bool> moving{true};
  std::thread mover([&] {
    for (int step = 0; moving; ++step) Xdotool({"mousemove", std::to_string(20 + step % 600), "300"});
  });
  const bool flowing = console.WaitUntil(
      [](const std::string& shown) { return std::count(shown.begin(), shown.end(), '\n') >= 20; }, 30s);
  console.Interrupt();
  const std::optional<int> status = console.WaitForExit(15s);
  moving = false;
  mover.join();
  ASSERT_TRUE(flowing) << "the lines did not follow the pointer:\n" << console.Shown();
  ASSERT_TRUE(status) << "--watch went on after Ctrl+C";
  EXPECT_EQ(*status, 0);

  const std::string shown = console.Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), '\n') << "the last line was cut:\n" << shown;
  for (const std::string& line : Lines(shown)) {
    if (!line.empty()) {
      EXPECT_TRUE(std::regex_match(line, Reading)) << "'" << line << "'";
    }
  }
}

// The launcher passes on what followed its name as it was typed; the program then splits it as
// the C runtime does. Each case's value comes back in --interval's refusal, which quotes it.
TEST_F(ConsoleLauncherTest, ArgumentsArriveAsTyped) {
  struct Case {
    std::string typed;
    std::string value;
  };
  const Case cases[] = {
      {R"("a b")", "a b"},
      {R"("say \"hi\"")", R"(say "hi")"},
      {R"(C:\path\)", R"(C:\path\)"},
      {R"("C:\Program Files\\")", R"(C:\Program Files\)"},
      {R"("a\\\"b\"c")", R"(a\"b"c)"},  // an even count of quotes, so that cmd still sees 2>&1
      {R"(a\\b)", R"(a\\b)"},
      {R"("")", ""},
      {R"("tab	inside")", "tab\tinside"},
  };
  const std::filesystem::path batch =
      std::filesystem::temp_directory_path() / ("tintscope-args-" + std::to_string(getpid()) + ".bat");
  {
    std::ofstream out(batch, std::ios::binary);
    out << "@echo off\r\ncd /d " << WineSession::WindowsPath(ProgramFolder.string()) << "\r\n";
    for (const Case& c : cases)
      for (const char* program : {"tintscope", "tintscope.exe"})
        out << program << " --watch --interval " << c.typed << " 2>&1\r\necho [%errorlevel%]\r\n";
  }
  const WineSession::Result result = wine_->Run({"cmd", "/c", WineSession::WindowsPath(batch.string())});
  std::filesystem::remove(batch);
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_EQ(lines.size(), std::size(cases) * 4) << result.output;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].typed);
    const std::string refusal =
        "tintscope: --interval '" + cases[i].value + "' is not a number of milliseconds above 0; try --help";
    EXPECT_EQ(lines[4 * i], refusal) << "through tintscope.com";
    EXPECT_EQ(lines[4 * i + 1], "[2]");
    EXPECT_EQ(lines[4 * i + 2], refusal) << "tintscope.exe alone";
    EXPECT_EQ(lines[4 * i + 3], "[2]");
  }
}

}  // namespace
}  // namespace tintscope::test
