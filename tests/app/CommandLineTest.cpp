// What the options of --print and --watch ask for, and the mistakes they are refused for: the
// parse alone, before anything reads the screen.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tintscope {

namespace {

CommandLine Parse(const std::vector<QString>& arguments) {
  QStringList list{QStringLiteral("tintscope")};
  for (const QString& argument : arguments) list << argument;
  return ParseCommandLine(list);
}

TEST(CommandLineTest, LineOptionsAreTakenAsGiven) {
  struct Case {
    std::vector<QString> arguments;
    CommandLine::Action action;
    std::optional<std::string> format;  // the template written back
    std::int32_t sampleSize;
    bool median;
  };
  const Case cases[] = {
      {{"--print"}, CommandLine::Action::Print, std::nullopt, 0, false},
      {{"--watch", "--json"}, CommandLine::Action::Watch, std::nullopt, 0, false},
      {{"--print", "--format", "{hex} at {x},{y}"}, CommandLine::Action::Print, "{hex} at {x},{y}", 0, false},
      {{"--format={{{r}}}", "--watch"}, CommandLine::Action::Watch, "{{{r}}}", 0, false},
      {{"--print", "--format", ""}, CommandLine::Action::Print, "", 0, false},
      {{"--print", "--sample", "5"}, CommandLine::Action::Print, std::nullopt, 5, false},
      {{"--watch", "--sample=1", "--json"}, CommandLine::Action::Watch, std::nullopt, 1, false},
      {{"--print", "--median", "--sample", "15"}, CommandLine::Action::Print, std::nullopt, 15, true},
      {{"--print", "--sample", "007"}, CommandLine::Action::Print, std::nullopt, 7, false},
      {{"-print", "-sample", "3", "-format", "{text}"}, CommandLine::Action::Print, "{text}", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringList(c.arguments.begin(), c.arguments.end()).join(u' ').toStdString());
    const CommandLine parsed = Parse(c.arguments);
    ASSERT_EQ(parsed.Do, c.action) << parsed.Text.toStdString();
    EXPECT_EQ(parsed.Format.has_value(), c.format.has_value());
    if (parsed.Format && c.format) {
      EXPECT_EQ(parsed.Format->Text(), *c.format);
    }
    EXPECT_EQ(parsed.SampleSize, c.sampleSize);
    EXPECT_EQ(parsed.Median, c.median);
  }
}

TEST(CommandLineTest, LineOptionMistakesAreNamed) {
  struct Case {
    std::vector<QString> arguments;
    std::string message;  // the whole line, "; try --help" and all
  };
  const Case cases[] = {
      {{"--format", "{hex}"}, "--format needs --print or --watch"},
      {{"--print", "--json", "--format", "{hex}"}, "--format and --json exclude each other"},
      {{"--print", "--format", "{hex} {hexx}"}, "--format: unknown token \"{hexx}\" at column 7"},
      {{"--print", "--format", "{HEX}"}, "--format: unknown token \"{HEX}\" at column 1"},
      {{"--print", "--format", "{hex"}, "--format: unclosed token \"{hex\" at column 1 (write \"{{\" for a literal \"{\")"},
      {{"--print", "--format", "a}"}, "--format: \"}\" at column 2 closes no token (write \"}}\" for a literal \"}\")"},
      {{"--watch", "--format", "{r}\n{g}"}, "--format: a line break at column 4; a reading is one line"},
      {{"--watch", "--format", "{r}\r"}, "--format: a line break at column 4; a reading is one line"},
      {{"--print", "--format"}, "missing value after '--format'"},
      {{"--sample", "5"}, "--sample needs --print or --watch"},
      {{"--loupe", "--sample", "5"}, "--sample needs --print or --watch"},
      {{"--print", "--sample", "4"}, "--sample '4' is not an odd number from 1 to 31"},
      {{"--print", "--sample", "0"}, "--sample '0' is not an odd number from 1 to 31"},
      {{"--print", "--sample", "33"}, "--sample '33' is not an odd number from 1 to 31"},
      {{"--print", "--sample", "4294967301"}, "--sample '4294967301' is not an odd number from 1 to 31"},
      {{"--print", "--sample", "-5"}, "--sample '-5' is not an odd number from 1 to 31"},
      {{"--print", "--sample", "+5"}, "--sample '+5' is not an odd number from 1 to 31"},
      {{"--print", "--sample", " 5"}, "--sample ' 5' is not an odd number from 1 to 31"},
      {{"--print", "--sample", "0x5"}, "--sample '0x5' is not an odd number from 1 to 31"},
      {{"--print", "--sample", ""}, "--sample '' is not an odd number from 1 to 31"},
      {{"--print", "--median"}, "--median needs --sample"},
      {{"--median"}, "--median needs --sample"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringList(c.arguments.begin(), c.arguments.end()).join(u' ').toStdString());
    const CommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.Do, CommandLine::Action::Error);
    EXPECT_EQ(parsed.Text.toStdString(), c.message + "; try --help");
  }
}

}  // namespace

}  // namespace tintscope
