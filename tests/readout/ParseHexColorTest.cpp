#include "ParseHexColor.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

TEST(ParseHexColorTest, ReadsLongAndShortHexInEitherCase) {
  struct Case {
    const char* text;
    Rgb8 color;
  };
  const Case cases[] = {
      {"#336699", {0x33, 0x66, 0x99}}, {"#abcdef", {0xAB, 0xCD, 0xEF}}, {"#AbCdEf", {0xAB, 0xCD, 0xEF}},
      {"#000000", {0, 0, 0}},          {"#FFFFFF", {255, 255, 255}},    {"#f80", {0xFF, 0x88, 0x00}},
      {"#09A", {0x00, 0x99, 0xAA}},    {"#fff", {255, 255, 255}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseHexColor(c.text);
    ASSERT_TRUE(std::holds_alternative<Rgb8>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<Rgb8>(parsed), c.color) << c.text;
  }
}

TEST(ParseHexColorTest, RefusesAnythingElseQuotingIt) {
  for (const char* text : {"", "#", "336699", "#12345", "#1234567", "#GG0000", "#12 456", " #336699", "#336699 ", "#1234",
                           "#12345678", "rgb(1, 2, 3)", "red", "0x336699", "#-12345"}) {
    const auto parsed = ParseHexColor(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
    EXPECT_EQ(std::get<std::string>(parsed), std::string("\"").append(text).append("\" is no colour: write #RRGGBB or #RGB"));
  }
  EXPECT_EQ(std::get<std::string>(ParseHexColor(std::string_view("#\0\0\0", 4))),
            "\"#\\x00\\x00\\x00\" is no colour: write #RRGGBB or #RGB");
}

}  // namespace
}  // namespace tintscope
