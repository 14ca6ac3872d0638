// The readout on the command line: the built program started with options, as a script would
// start it, on a private X server; judged by the lines it writes, what it says on stderr and how
// it ends.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ColorForms.h"
#include "ErrorFile.h"
#include "OutputTemplate.h"
#include "ProgramProcess.h"
#include "ScreenSuite.h"
#include "WholeMatch.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

constexpr auto Patience = 5s;   // for what is expected to happen
constexpr auto Steady = 300ms;  // 30 reads at the default interval: long enough to call a state steady

// A temporary file for the program's stderr, read back and removed at the end.
// How a process ended, in words, for the failure messages.
std::string Ending(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
  return "exit " + std::to_string(WEXITSTATUS(*status));
}

std::optional<int> ExitCode(const std::optional<int>& status) {
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

// A JSON colour's forms, each by its token, as the readout writes them for color.
void ExpectEveryForm(const QJsonObject& forms, TColor color) {
  for (const ColorFormInfo& form : ColorForms())
    EXPECT_EQ(forms.value(QString::fromUtf8(form.Token.data(), static_cast<qsizetype>(form.Token.size()))).toString().toStdString(),
              ColorFormText(form.Form, color))
        << form.Token;
}

}  // namespace

class CommandLineTest : public ScreenSuite {
 protected:
  static void SetUpTestSuite() {
    ScreenSuite::SetUpTestSuite();
    setenv("TINTSCOPE_SCREEN_SOURCE", "x11", 1);
  }

  // Runs the program to its end; its exit code (nothing when it did not end by itself).
  std::optional<int> Run(const Arguments& arguments) {
    program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, errors_.Path(), arguments, true);
    return ExitCode(program_->WaitForExit(Patience));
  }

  // Everything the program wrote on stdout, up to its end.
  std::string Output() {
    std::string all;
    while (const auto line = program_->ReadLine(Patience)) all += *line;
    return all;
  }

  // Starts the program in the background with stdout captured.
  void Start(const std::string& path, const Arguments& arguments) {
    program_ = std::make_unique<ProgramProcess>(path, errors_.Path(), arguments, true);
  }

  std::unique_ptr<ProgramProcess> program_;
  ErrorFile errors_;
};

TEST_F(CommandLineTest, PrintWritesTheSixFieldsOfThePixelUnderThePointer) {
  struct Case {
    const char* what;
    Rgb colour;      // painted around the point
    int x, y;        // where the pointer is sent
    Arguments arguments;
    std::string line;
  };
  const Case cases[] = {
      {"a standard colour", {255, 0, 0}, 100, 120, {"--print"}, "255 0 0 100 120 clRed\n"},
      {"another colour", {51, 102, 153}, 700, 700, {"--print"}, "51 102 153 700 700 $00996633\n"},
      {"the origin", {128, 0, 0}, 0, 0, {"--print"}, "128 0 0 0 0 clMaroon\n"},
      // The pointer stops at the screen's edge: the last pixel is read, not one beyond it.
      {"past the bottom-right corner", {1, 2, 3}, 5000, 5000, {"--print"}, "1 2 3 1023 767 $00030201\n"},
      {"with Qt's own options", {0, 255, 255}, 300, 40, {"-platform", "xcb", "--print", "-reverse"}, "0 255 255 300 40 clAqua\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int x = std::min(c.x, screen_->Width() - 1), y = std::min(c.y, screen_->Height() - 1);
    screen_->Fill(std::max(x - 20, 0), std::max(y - 20, 0), 41, 41, c.colour.red, c.colour.green, c.colour.blue);
    screen_->MovePointer(c.x, c.y);
    EXPECT_EQ(Run(c.arguments), std::optional<int>(0)) << errors_.Text();
    EXPECT_EQ(Output(), c.line);
    EXPECT_EQ(errors_.Text(), "");
  }
}

// A program whose portal module is not where it looks (a copy of the program alone) says so
// and reads through X11.
TEST_F(CommandLineTest, WithoutItsPortalModuleReadsThroughX11AndSaysWhy) {
  QTemporaryDir alone;
  ASSERT_TRUE(alone.isValid());
  const QString copy = alone.filePath(QStringLiteral("tintscope"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TINTSCOPE_PROGRAM), copy));
  screen_->Fill(380, 280, 41, 41, 51, 102, 153);
  screen_->MovePointer(400, 300);
  setenv("TINTSCOPE_SCREEN_SOURCE", "portal", 1);
  Start(copy.toStdString(), {"--print"});
  setenv("TINTSCOPE_SCREEN_SOURCE", "x11", 1);
  EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0)) << errors_.Text();
  EXPECT_EQ(Output(), "51 102 153 400 300 $00996633\n");
  const std::string said = errors_.Text();
  EXPECT_NE(said.find("tintscope-portal.so"), std::string::npos) << said;
  EXPECT_NE(said.find("reading through X11"), std::string::npos) << said;
}

// The members of the first JSON lines, as they were, then "pixel": every form of the pixel, as
// the readout's own functions write them.
TEST_F(CommandLineTest, JsonLinesReadBackAsTheSameValues) {
  screen_->Fill(680, 680, 41, 41, 51, 102, 153);
  screen_->MovePointer(700, 700);
  for (const Arguments& arguments : {Arguments{"--print", "--json"}, Arguments{"--json", "--watch"}}) {
    SCOPED_TRACE(arguments.back());
    Start(TINTSCOPE_PROGRAM, arguments);
    const std::optional<std::string> line = program_->ReadLine(Patience);
    ASSERT_TRUE(line) << errors_.Text();
    EXPECT_EQ(line->find('\n'), line->size() - 1) << "one object, one line: " << *line;
    EXPECT_EQ(line->rfind(R"({"b":153,"g":102,"hex":"#336699","r":51,"text":"$00996633","x":700,"y":700,)", 0), 0u) << *line;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << *line;
    const QJsonObject object = document.object();
    EXPECT_EQ(object.size(), 8) << *line;
    EXPECT_EQ(object.value("x").toInteger(-1), 700);
    EXPECT_EQ(object.value("y").toInteger(-1), 700);
    EXPECT_EQ(object.value("r").toInteger(-1), 51);
    EXPECT_EQ(object.value("g").toInteger(-1), 102);
    EXPECT_EQ(object.value("b").toInteger(-1), 153);
    EXPECT_EQ(object.value("text").toString().toStdString(), "$00996633");
    EXPECT_EQ(object.value("hex").toString().toStdString(), "#336699");
    const QJsonObject pixel = object.value("pixel").toObject();
    EXPECT_EQ(pixel.size(), 4 + static_cast<qsizetype>(ColorForms().size())) << *line;
    EXPECT_EQ(pixel.value("r").toInteger(-1), 51);
    EXPECT_EQ(pixel.value("g").toInteger(-1), 102);
    EXPECT_EQ(pixel.value("b").toInteger(-1), 153);
    EXPECT_EQ(pixel.value("text").toString().toStdString(), "$00996633");
    ExpectEveryForm(pixel, 0x00996633);
    if (arguments.back() == "--watch") kill(program_->Pid(), SIGTERM);
    EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0));
  }
}

// Read by another JSON parser than the one that wrote it: every line of every kind of JSON
// output is one whole JSON object.
TEST_F(CommandLineTest, JsonLinesParseAsJsonElsewhere) {
  screen_->Fill(0, 0, 3, 3, 255, 255, 255);
  screen_->MovePointer(1, 1);
  const char* const check =
      "import json, sys\n"
      "for line in sys.stdin:\n"
      "    assert isinstance(json.loads(line), dict), line\n"
      "    print('ok')\n";
  for (const std::string options : {"--json", "--json --sample 5", "--json --sample 15 --median"}) {
    SCOPED_TRACE(options);
    Start("/bin/bash", {"-c", "\"$0\" --print " + options + " | python3 -c \"$1\"", TINTSCOPE_PROGRAM, check});
    EXPECT_EQ(Output(), "ok\n") << errors_.Text();
    EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0)) << errors_.Text();
  }
}

TEST_F(CommandLineTest, FormatWritesEachReadingAsTheTemplateFilledIn) {
  screen_->Fill(680, 680, 41, 41, 51, 102, 153);
  screen_->MovePointer(700, 700);
  struct Case {
    std::string format;
    std::string line;
  };
  const Case cases[] = {
      {"{hex} at {x},{y}", "#336699 at 700,700\n"},
      {"{{\"c\": \"{rgb}\"}}", "{\"c\": \"rgb(51, 102, 153)\"}\n"},
      {"{r} {g} {b} {text} {dollar} {decimal}", "51 102 153 $00996633 $00996633 3368601\n"},
      {"{hsl};{hwb};{hsv};{cmyk}", "hsl(210 50% 40%);hwb(210 20% 40%);hsv(210 66.7% 60%);device-cmyk(66.7% 33.3% 0% 40%)\n"},
      {"{lab};{lch};{xyz}", "lab(41.52 -4.57 -33.49);lch(41.52 33.8 262.23);color(xyz-d65 0.11866 0.12506 0.31927)\n"},
      {"{oklab};{oklch}", "oklab(0.49931 -0.03304 -0.09297);oklch(0.49931 0.09866 250.43)\n"},
      {"\t{b}\u00b0 ", "\t153\u00b0 \n"},  // the bytes as given
      {"", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Run({"--print", "--format", c.format}), std::optional<int>(0)) << errors_.Text();
    EXPECT_EQ(Output(), c.line);
    EXPECT_EQ(errors_.Text(), "");
  }
}

// With --format, --watch writes a line when the line changes: a template of the colour alone
// has nothing new to write while the pointer moves over one colour.
TEST_F(CommandLineTest, WatchWithFormatWritesWhenTheFilledInTemplateChanges) {
  screen_->Fill(100, 100, 100, 100, 255, 255, 0);
  screen_->Fill(300, 100, 100, 100, 0, 0, 128);
  screen_->MovePointer(150, 150);
  Start(TINTSCOPE_PROGRAM, {"--watch", "--format", "{hex}"});
  EXPECT_EQ(program_->ReadLine(Patience), "#FFFF00\n") << errors_.Text();
  for (int x = 151; x < 160; ++x) screen_->MovePointer(x, 150);
  EXPECT_EQ(program_->ReadLine(Steady), std::nullopt) << "a line for a move over the same colour";
  screen_->MovePointer(350, 150);
  EXPECT_EQ(program_->ReadLine(Patience), "#000080\n");
  EXPECT_EQ(program_->ReadLine(Steady), std::nullopt);
  kill(program_->Pid(), SIGTERM);
  EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0));
  EXPECT_EQ(errors_.Text(), "");
}

// A pattern whose 5 x 5 square around the pointer at (500, 400) is two rows of (255, 0, 100)
// over three of (0, 50, 0), in a 15 x 15 one of (200, 200, 200). The means, per channel and
// rounded half up: 3 x 3 (3 of the first, 6 of the second) 85 33.3 33.3; 5 x 5 (10 and 15)
// 102 30 40; 15 x 15 (and 200 of the grey) 189.1 181.1 182.2; 31 x 31, the largest (and 736 of the
// background's 96) 117.8 115.9 116.2. The 5 x 5's medians: 0 50 0.
class SampledPatternTest : public CommandLineTest {
 protected:
  void SetUp() override {
    CommandLineTest::SetUp();
    screen_->Fill(493, 393, 15, 15, 200, 200, 200);
    screen_->Fill(498, 398, 5, 5, 0, 50, 0);
    screen_->Fill(498, 398, 5, 2, 255, 0, 100);
    screen_->MovePointer(500, 400);
  }
};

TEST_F(SampledPatternTest, SampleGivesTheSquaresColourAtThePointersPlace) {
  struct Case {
    Arguments arguments;
    std::string line;
  };
  const Case cases[] = {
      {{"--print", "--sample", "5"}, "102 30 40 500 400 $00281E66\n"},
      {{"--print", "--sample", "5", "--median"}, "0 50 0 500 400 $00003200\n"},
      {{"--print", "--sample", "3"}, "85 33 33 500 400 $00212155\n"},
      {{"--print", "--sample", "15"}, "189 181 182 500 400 $00B6B5BD\n"},
      {{"--print", "--sample", "31"}, "118 116 116 500 400 $00747476\n"},  // wider than the loupe's square
      {{"--print", "--sample", "1"}, "0 50 0 500 400 $00003200\n"},
      {{"--print", "--sample", "5", "--format", "{hex} {x},{y} {text}"}, "#661E28 500,400 $00281E66\n"},
      {{"--print"}, "0 50 0 500 400 $00003200\n"},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.arguments) args += a + " ";
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(c.arguments), std::optional<int>(0)) << errors_.Text();
    EXPECT_EQ(Output(), c.line);
    EXPECT_EQ(errors_.Text(), "");
  }
}

// The first members and "sample" of the square's colour, "pixel" of the pixel's own.
TEST_F(SampledPatternTest, JsonCarriesTheSampleBesideThePixel) {
  ASSERT_EQ(Run({"--print", "--json", "--sample", "5"}), std::optional<int>(0)) << errors_.Text();
  const std::string line = Output();
  QJsonParseError error;
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << line;
  EXPECT_EQ(line.rfind(R"({"b":40,"g":30,"hex":"#661e28","r":102,"text":"$00281E66","x":500,"y":400,"pixel":{)", 0), 0u) << line;
  const QJsonObject pixel = object.value("pixel").toObject(), sample = object.value("sample").toObject();
  EXPECT_EQ(pixel.value("hex").toString().toStdString(), "#003200");
  EXPECT_EQ(pixel.value("g").toInteger(-1), 50);
  EXPECT_EQ(sample.value("size").toInteger(-1), 5);
  EXPECT_EQ(sample.value("method").toString().toStdString(), "mean");
  EXPECT_EQ(sample.value("readable").toInteger(-1), 25);
  EXPECT_EQ(sample.value("r").toInteger(-1), 102);
  EXPECT_EQ(sample.value("g").toInteger(-1), 30);
  EXPECT_EQ(sample.value("b").toInteger(-1), 40);
  ExpectEveryForm(sample, 0x00281E66);
  EXPECT_EQ(sample.size(), 3 + 4 + static_cast<qsizetype>(ColorForms().size())) << line;
}

// --watch with --sample writes a line when the square's colour changes, also where the pixel
// under the pointer stays as it was, and none for a change outside the square.
TEST_F(SampledPatternTest, WatchWithSampleWritesWhenTheSquaresColourChanges) {
  Start(TINTSCOPE_PROGRAM, {"--watch", "--sample", "3"});
  EXPECT_EQ(program_->ReadLine(Patience), "85 33 33 500 400 $00212155\n") << errors_.Text();
  screen_->Fill(502, 400, 1, 1, 255, 255, 255);  // in the 5 x 5, not the 3 x 3
  EXPECT_EQ(program_->ReadLine(Steady), std::nullopt) << "a line for a change outside the square";
  // A green pixel of the 3 x 3 goes white: 85 + 255 / 9, 33.3 + 205 / 9, 33.3 + 255 / 9.
  screen_->Fill(501, 401, 1, 1, 255, 255, 255);
  EXPECT_EQ(program_->ReadLine(Patience), "113 56 62 500 400 $003E3871\n");
  EXPECT_EQ(program_->ReadLine(Steady), std::nullopt);
  kill(program_->Pid(), SIGTERM);
  EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0));
  EXPECT_EQ(errors_.Text(), "");
}

// At the screen's corner only the part of the square on the screen is read; the pixels off it
// do not count as black.
TEST_F(CommandLineTest, SampleAtTheCornerTakesOnlyThePixelsOnTheScreen) {
  screen_->Fill(0, 0, 3, 3, 30, 60, 90);
  screen_->MovePointer(0, 0);
  ASSERT_EQ(Run({"--print", "--json", "--sample", "5"}), std::optional<int>(0)) << errors_.Text();
  const std::string line = Output();
  const QJsonObject sample = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object().value("sample").toObject();
  EXPECT_EQ(sample.value("readable").toInteger(-1), 9) << line;
  EXPECT_EQ(sample.value("hex").toString().toStdString(), "#1E3C5A") << line;
}

TEST_F(CommandLineTest, WatchWritesOneLinePerChangeAndNoneWhileItStays) {
  screen_->Fill(100, 100, 100, 100, 255, 255, 0);
  screen_->Fill(300, 100, 100, 100, 0, 0, 128);
  screen_->MovePointer(150, 150);
  Start(TINTSCOPE_PROGRAM, {"--watch"});
  EXPECT_EQ(program_->ReadLine(Patience), "255 255 0 150 150 clYellow\n") << errors_.Text();
  EXPECT_EQ(program_->ReadLine(Steady), std::nullopt) << "a line with nothing changed";

  struct Step {
    const char* what;
    int x, y;
    std::string line;
  };
  const Step steps[] = {
      {"a new place, the same colour", 151, 150, "255 255 0 151 150 clYellow\n"},
      {"a new row", 151, 160, "255 255 0 151 160 clYellow\n"},
      {"a new colour", 350, 160, "0 0 128 350 160 clNavy\n"},
      {"back", 151, 160, "255 255 0 151 160 clYellow\n"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    screen_->MovePointer(s.x, s.y);
    EXPECT_EQ(program_->ReadLine(Patience), s.line);
    EXPECT_EQ(program_->ReadLine(Steady), std::nullopt) << "more than one line for one change";
  }
  // A pointer that stays while the pixel under it changes.
  screen_->Fill(100, 100, 100, 100, 10, 20, 30);
  EXPECT_EQ(program_->ReadLine(Patience), "10 20 30 151 160 $001E140A\n");
  EXPECT_EQ(program_->ReadLine(Steady), std::nullopt);

  kill(program_->Pid(), SIGTERM);
  EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0));
  EXPECT_EQ(program_->ReadLine(Patience), std::nullopt) << "a line after the last change";
  EXPECT_EQ(errors_.Text(), "");
}

// Stopped while the pointer keeps moving, so that a line may be on its way: the program still
// ends with 0, and what it wrote ends with a whole line.
TEST_F(CommandLineTest, WatchEndsWithZeroOnSigintAndSigterm) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    screen_->MovePointer(10, 10);
    Start(TINTSCOPE_PROGRAM, {"--watch", "--interval", "1"});
    ASSERT_TRUE(program_->ReadLine(Patience)) << errors_.Text();
    for (int i = 0; i < 50; ++i) screen_->MovePointer(20 + i, 10);
    kill(program_->Pid(), signal);
    const std::optional<int> status = program_->WaitForExit(Patience);
    EXPECT_EQ(ExitCode(status), std::optional<int>(0)) << Ending(status);
    std::string rest;
    while (const auto line = program_->ReadLine(100ms)) rest += *line;
    EXPECT_TRUE(rest.empty() || rest.back() == '\n') << "an unfinished last line: " << rest;
    EXPECT_EQ(errors_.Text(), "");
  }
}

// `tintscope --watch | head -n 2`: once head has its lines and goes, the program ends by itself,
// with 0 and without a word, although the pointer stays and it has nothing more to write.
TEST_F(CommandLineTest, WatchEndsByItselfWhenItsReaderGoes) {
  screen_->MovePointer(30, 30);
  // (head passes each line on at once only when told to: a pipe is not a terminal.)
  Start("/bin/bash", {"-c", "\"$0\" --watch | stdbuf -oL head -n 2; exit \"${PIPESTATUS[0]}\"", TINTSCOPE_PROGRAM});
  EXPECT_EQ(program_->ReadLine(Patience), "96 96 96 30 30 $00606060\n") << errors_.Text();
  screen_->MovePointer(31, 30);
  EXPECT_EQ(program_->ReadLine(Patience), "96 96 96 31 30 $00606060\n");
  const std::optional<int> status = program_->WaitForExit(2s);
  EXPECT_EQ(ExitCode(status), std::optional<int>(0)) << Ending(status);
  EXPECT_EQ(errors_.Text(), "");
}

// Answered before anything connects to a display: there is none here.
TEST_F(CommandLineTest, HelpVersionAndMistakesNeedNoDisplay) {
  struct Case {
    Arguments arguments;
    int exitCode;
    std::string output;  // found in stdout
    std::string error;   // found in stderr; none expected when empty
  };
  const Case cases[] = {
      {{"--help"}, 0, "--watch", ""},
      {{"-h"}, 0, "--interval <ms>", ""},
      {{"--version"}, 0, "tintscope 1.0\n", ""},
      {{"-v"}, 0, "tintscope 1.0\n", ""},
      {{"--frobnicate"}, 2, "", "unknown option 'frobnicate'; try --help\n"},
      {{"--print", "stray"}, 2, "", "unexpected argument 'stray'; try --help\n"},
      {{"--watch", "--interval", "0"}, 2, "", "--interval '0' is not a number of milliseconds above 0; try --help\n"},
      {{"--watch", "--interval", "ten"}, 2, "", "--interval 'ten' is not a number of milliseconds above 0; try --help\n"},
      {{"--watch", "--interval", "-10"}, 2, "", "--interval '-10' is not a number"},
      {{"--watch", "--interval"}, 2, "", "missing value after '--interval'; try --help\n"},
      {{"--print", "--watch"}, 2, "", "--print and --watch exclude each other; try --help\n"},
      {{"--json"}, 2, "", "--json needs --print or --watch; try --help\n"},
      {{"--print", "--interval", "5"}, 2, "", "--interval needs --watch; try --help\n"},
      {{"--watch", "--loupe"}, 2, "", "--loupe is for the window, not --print or --watch; try --help\n"},
      {{"--print", "--format", "{hex} {hexx}"}, 2, "", "--format: unknown token \"{hexx}\" at column 7; try --help\n"},
      {{"--watch", "--format", "{hex"}, 2, "", "--format: unclosed token \"{hex\" at column 1"},
      {{"--format", "{hex}"}, 2, "", "--format needs --print or --watch; try --help\n"},
      {{"--watch", "--json", "--format", "{hex}"}, 2, "", "--format and --json exclude each other; try --help\n"},
      {{"--print", "--sample", "4"}, 2, "", "--sample '4' is not an odd number from 1 to 31; try --help\n"},
      {{"--watch", "--sample", "33"}, 2, "", "--sample '33' is not an odd number from 1 to 31; try --help\n"},
      {{"--sample", "5"}, 2, "", "--sample needs --print or --watch; try --help\n"},
      {{"--print", "--median"}, 2, "", "--median needs --sample; try --help\n"},
      {{"--print"}, 1, "", "tintscope: cannot read the screen: no display to read from\n"},
      {{"--watch"}, 1, "", "tintscope: cannot read the screen: no display to read from\n"},
  };
  const std::string display = getenv("DISPLAY");
  unsetenv("DISPLAY");
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.arguments) args += a + " ";
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(c.arguments), std::optional<int>(c.exitCode)) << errors_.Text();
    const std::string output = Output(), error = errors_.Text();
    EXPECT_NE(output.find(c.output), std::string::npos) << output;
    if (c.output.empty()) {
      EXPECT_EQ(output, "");
    }
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), c.error.empty() ? 0 : 1) << error;
  }
  setenv("DISPLAY", display.c_str(), 1);
}

// The dynamic loader finds the program's libraries, and its plugins' (loaded by Qt on
// Wayland), where the system keeps them, never in the folder it is started from: a file planted
// there under a library's name would otherwise be loaded into it. Here those files are empty,
// which the loader refuses to load, so a search of the current folder shows as a failed start.
TEST_F(CommandLineTest, LoadsNoLibraryFromTheFolderItIsStartedIn) {
  QTemporaryDir planted;
  ASSERT_TRUE(planted.isValid());
  for (const char* library : {"libQt6Core.so.6", "libxcb.so.1", "libQt6WaylandClient.so.6"}) {
    QFile file(planted.filePath(library));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(planted.path()));

  EXPECT_EQ(Run({"--version"}), std::optional<int>(0)) << errors_.Text();
  EXPECT_EQ(Output(), "tintscope 1.0\n");
  for (const char* plugin : std::vector<const char*>{TINTSCOPE_WAYLAND_PLUGINS}) {
    SCOPED_TRACE(plugin);
    // (Kept loaded: Qt's libraries are not made to be unloaded.)
    EXPECT_NE(dlopen(plugin, RTLD_NOW | RTLD_LOCAL), nullptr) << dlerror();
  }
  QDir::setCurrent(before);
}

// Where the window refuses to open (Qt cannot paint on an 8-bit screen), --print still reads:
// it opens no window, so the window's check of the display is not its business.
TEST_F(CommandLineTest, PrintReadsWhereTheWindowCannotOpen) {
  XvfbServer indexed({"320x200x8"}, 3);  // PseudoColor
  const std::string display = getenv("DISPLAY");
  setenv("DISPLAY", indexed.DisplayName().c_str(), 1);
  EXPECT_EQ(Run({}), std::optional<int>(1)) << "the window opened on an 8-bit screen";
  EXPECT_EQ(Run({"--print"}), std::optional<int>(0)) << errors_.Text();
  const std::string line = Output();
  EXPECT_TRUE(WholeMatch(line, R"([0-9]+ [0-9]+ [0-9]+ 160 100 \S+\n)")) << line;
  EXPECT_EQ(errors_.Text(), "");
  setenv("DISPLAY", display.c_str(), 1);
}

// The help ends with the tokens of --format, one line each: the name in braces, then what it
// stands for.
TEST_F(CommandLineTest, HelpListsTheTokensOfTheTemplate) {
  ASSERT_EQ(Run({"--help"}), std::optional<int>(0));
  const QString help = QString::fromStdString(Output());
  QStringList lines = help.split(u'\n');
  const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^Tokens of --format.*")));
  ASSERT_GE(heading, 0) << help.toStdString();
  lines = lines.mid(heading + 1);
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(TemplateTokens().size()) + 1) << help.toStdString();
  EXPECT_EQ(lines.back(), QString()) << "the help ends with its last token's line";
  for (std::size_t i = 0; i < TemplateTokens().size(); ++i) {
    const TemplateToken& token = TemplateTokens()[i];
    const QString pattern = QStringLiteral("  \\{%1\\} +%2")
                                .arg(QString::fromUtf8(token.Name.data(), static_cast<qsizetype>(token.Name.size())),
                                     QRegularExpression::escape(QString::fromUtf8(token.Description.data(),
                                                                                  static_cast<qsizetype>(token.Description.size()))));
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(lines[static_cast<qsizetype>(i)]).hasMatch())
        << lines[static_cast<qsizetype>(i)].toStdString() << " for " << token.Name;
  }
}

// The bash completion offers every long option the help shows, and no other.
TEST_F(CommandLineTest, BashCompletionOffersTheOptionsOfTheHelp) {
  ASSERT_EQ(Run({"--help"}), std::optional<int>(0));
  const std::string help = Output();
  std::set<std::string> shown;
  const QRegularExpression longOption(QStringLiteral("--[a-z][a-z-]*"));
  for (const QRegularExpressionMatch& m : longOption.globalMatch(QString::fromStdString(help)))
    shown.insert(m.captured().toStdString());

  Start("/bin/bash", {"-c", "source \"$0\" && COMP_WORDS=(tintscope --) COMP_CWORD=1 && _tintscope && printf '%s\\n' \"${COMPREPLY[@]}\"",
                      TINTSCOPE_BASH_COMPLETION});
  std::set<std::string> offered;
  while (const auto line = program_->ReadLine(Patience)) offered.insert(line->substr(0, line->size() - 1));
  EXPECT_EQ(ExitCode(program_->WaitForExit(Patience)), std::optional<int>(0)) << errors_.Text();
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(offered, shown);
}

}  // namespace tintscope::test
