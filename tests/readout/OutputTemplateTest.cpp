// The --format template: what it writes for a reading, and what it says about a bad one.

#include "OutputTemplate.h"

#include <gtest/gtest.h>

#include <set>

#include "ColorForms.h"

namespace tintscope {

// Found by GoogleTest beside the type.
void PrintTo(const TemplateError& error, std::ostream* os) { *os << error.Offset << ": " << error.Message; }

namespace {

OutputTemplate Parsed(std::string_view text) {
  auto parsed = OutputTemplate::Parse(text);
  if (const auto* error = std::get_if<TemplateError>(&parsed)) ADD_FAILURE() << text << ": " << error->Message;
  return std::get_if<OutputTemplate>(&parsed) ? std::get<OutputTemplate>(parsed) : OutputTemplate{};
}

TEST(OutputTemplateTest, FillsInTheTokens) {
  const ScreenSample sample{{10, -20}, 0x00996633};
  struct Case {
    const char* format;
    const char* output;
  };
  const Case cases[] = {
      {"{hex} at {x},{y}", "#336699 at 10,-20"},
      {"{r} {g} {b}", "51 102 153"},
      {"{oklch}", "oklch(0.49931 0.09866 250.43)"},
      {"{decimal}/{dollar}/{text}", "3368601/$00996633/$00996633"},
      {"{{\"c\": \"{hex}\"}}", "{\"c\": \"#336699\"}"},
      {"{{{hex}}}", "{#336699}"},
      {"{{hex}}", "{hex}"},
      {"}}{{", "}{"},
      {"no tokens at all", "no tokens at all"},
      {"", ""},
      {"{x}{x}", "1010"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.format).Render(sample), c.output) << c.format;
}

TEST(OutputTemplateTest, WritesAFailedReadAsTheReadoutDoes) {
  EXPECT_EQ(Parsed("{r},{g},{b} {hex} {text} {dollar}").Render({{0, 0}, -1}), "0,0,0 #000000 $FFFFFFFF $FFFFFFFF");
  EXPECT_EQ(Parsed("{text} {dollar}").Render({{0, 0}, 0x000000FF}), "clRed $000000FF");
}

TEST(OutputTemplateTest, TakesEveryListedTokenAndEveryForm) {
  const ScreenSample sample{{1, 2}, 0x00123456};
  std::set<std::string_view> names;
  for (const TemplateToken& token : TemplateTokens()) {
    EXPECT_TRUE(names.insert(token.Name).second) << token.Name;
    EXPECT_FALSE(token.Description.empty()) << token.Name;
    const std::string format = std::string("{").append(token.Name).append("}");
    EXPECT_FALSE(Parsed(format).Render(sample).empty()) << format;
  }
  for (const ColorFormInfo& form : ColorForms())
    EXPECT_EQ(Parsed(std::string("{").append(form.Token).append("}")).Render(sample), ColorFormText(form.Form, sample.Color))
        << form.Token;
  for (const char* component : {"r", "g", "b", "x", "y", "text"}) EXPECT_TRUE(names.count(component)) << component;
}

TEST(OutputTemplateTest, NamesWhatIsWrong) {
  const TemplateError errors[] = {
      {7, "unknown token \"{hexx}\" at column 8"},
      {0, "unknown token \"{HEX}\" at column 1"},
      {0, "unknown token \"{ hex }\" at column 1"},
      {2, "unknown token \"{}\" at column 3"},
      {4, "unclosed token \"{hex\" at column 5 (write \"{{\" for a literal \"{\")"},
      {1, "\"}\" at column 2 closes no token (write \"}}\" for a literal \"}\")"},
      {0, "unknown token \"{a{b}\" at column 1"},
      {0, "unknown token \"{\\x09\\x22\\x5C\\xC3\\xA9}\" at column 1"},
      {0, "unclosed token \"{abcdefghijklmnopqrstuvw\"... at column 1 (write \"{{\" for a literal \"{\")"},
  };
  const char* formats[] = {"{hex}: {hexx}", "{HEX}", "{ hex }", "ab{}", "{x} {hex", "a}b", "{a{b}", "{\t\"\\\xC3\xA9}",
                           "{abcdefghijklmnopqrstuvwxyz"};
  static_assert(std::size(formats) == std::size(errors));
  for (std::size_t i = 0; i < std::size(formats); ++i) {
    const auto parsed = OutputTemplate::Parse(formats[i]);
    ASSERT_TRUE(std::holds_alternative<TemplateError>(parsed)) << formats[i];
    EXPECT_EQ(std::get<TemplateError>(parsed), errors[i]) << formats[i];
  }
}

TEST(OutputTemplateTest, WritesItselfBackAsATemplateOfTheSameOutput) {
  for (const char* format : {"{{a}} {hex}}}", "{x}{y}", "plain", "{{{{"}) {
    const OutputTemplate parsed = Parsed(format);
    EXPECT_EQ(parsed.Text(), format);
    EXPECT_EQ(Parsed(parsed.Text()), parsed);
  }
}

}  // namespace
}  // namespace tintscope
