// The palettes' exact bytes for small lists, and the names made safe. That real readers take
// them is checked apart: GIMP itself (PaletteUnderGimpTest), a CSS parser, JSON and an ASE
// reader from npm (tests/oracle).

#include "PaletteFiles.h"

#include <gtest/gtest.h>

#include <array>

namespace tintscope {
namespace {

using namespace std::chrono;

KeptColor Kept(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, KeptTime time) {
  const Rgb8 pixel{r, g, b};
  return {0, {{x, y}, PixelOf(pixel)}, pixel, time};
}

// 2024-02-29T23:59:59.999Z, and the epoch's first second.
const KeptTime LeapNight = sys_days{year{2024} / February / 29} + hours(23) + minutes(59) + seconds(59) + milliseconds(999);
const KeptTime Epoch{};
const std::array<KeptColor, 2> Two = {Kept(0x33, 0x66, 0x99, 120, 45, LeapNight), Kept(0, 0, 0, -1280, 0, Epoch)};

TEST(PaletteFilesTest, NamesThePaletteOnOneCleanLine) {
  struct Case {
    std::string_view name;
    std::string written;
  };
  const std::string twoHundredSixty(260, 'a');
  std::string ae300;  // 300 two-byte characters
  for (int i = 0; i < 300; ++i) ae300 += "\xC3\xA4";
  const Case cases[] = {
      {"Tintscope", "Tintscope"},
      {"", "Kept colours"},
      {" \t\n ", "Kept colours"},
      {"  two  words ", "two  words"},
      {"line\nbreak\r\nand\ttab", "line break  and tab"},
      {"Gr\xC3\xBCn \xE2\x80\xA8 \xF0\x9F\x8E\xA8", "Gr\xC3\xBCn   \xF0\x9F\x8E\xA8"},  // U+2028 is a line end too
      {"bad \xFF\xC0\xAF end", "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end"},           // each bad byte one U+FFFD
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {twoHundredSixty, std::string(255, 'a')},
      {ae300, ae300.substr(0, 510)},
      {std::string_view("nul\0byte", 8), "nul byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaletteName(c.name), c.written) << c.name;
  // Cut at 255 characters, blanks before the cut do not stay at the end.
  EXPECT_EQ(PaletteName(std::string(254, 'b') + "  x"), std::string(254, 'b'));
}

TEST(PaletteFilesTest, MakesTheCssPrefixAnIdentifier) {
  struct Case {
    std::string_view name;
    std::string_view prefix;
  };
  const Case cases[] = {
      {"Tintscope", "tintscope"},   {"My brand, 2024!", "my-brand-2024"}, {"2024", "2024"},
      {"--x--", "x"},               {"a_b-c", "a_b-c"},                   {"a - b", "a-b"},
      {"*/ \"; }", "kept"},         {"", "kept-colours"},                 {"Gr\xC3\xBCn", "gr\xC3\xBCn"},
      {"a\xFF" "b", "a-b"},         {"\\41", "41"},                       {"colour:red;", "colour-red"},
  };
  for (const Case& c : cases) EXPECT_EQ(CssPrefix(c.name), c.prefix) << c.name;
}

TEST(PaletteFilesTest, WritesGimpsPalette) {
  EXPECT_EQ(GimpPalette("Mine\nnow", Two),
            "GIMP Palette\nName: Mine now\n#\n"
            " 51 102 153\t#336699\n"
            "  0   0   0\t#000000\n");
  EXPECT_EQ(GimpPalette("", {}), "GIMP Palette\nName: Kept colours\n#\n");
}

TEST(PaletteFilesTest, WritesCssCustomPropertiesInListOrder) {
  EXPECT_EQ(CssPalette("Brand */ x", Two),
            "/* Brand * / x */\n:root {\n"
            "  --brand-x-1: #336699;\n"
            "  --brand-x-2: #000000;\n"
            "}\n");
  EXPECT_EQ(CssPalette("a*/*/", {}), "/* a* /* / */\n:root {\n}\n");
}

TEST(PaletteFilesTest, WritesJsonWithPositionAndUtcTime) {
  EXPECT_EQ(JsonPalette("say \"hi\" \\", Two),
            "{\n  \"name\": \"say \\\"hi\\\" \\\\\",\n  \"colors\": [\n"
            "    {\"name\": \"#336699\", \"rgb\": [51, 102, 153], \"x\": 120, \"y\": 45, \"time\": \"2024-02-29T23:59:59.999Z\"},\n"
            "    {\"name\": \"#000000\", \"rgb\": [0, 0, 0], \"x\": -1280, \"y\": 0, \"time\": \"1970-01-01T00:00:00.000Z\"}\n"
            "  ]\n}\n");
  EXPECT_EQ(JsonPalette("x", {}), "{\n  \"name\": \"x\",\n  \"colors\": []\n}\n");
}

TEST(PaletteFilesTest, WritesAdobeSwatchExchangeBigEndian) {
  const std::array<KeptColor, 1> red = {Kept(255, 0, 0, 0, 0, Epoch)};
  const unsigned char expected[] = {
      'A', 'S', 'E', 'F', 0, 1, 0, 0, 0, 0, 0, 3,                           // version 1.0, three blocks
      0xC0, 0x01, 0, 0, 0, 6, 0, 2, 0, 'A', 0, 0,                            // the group, named "A"
      0x00, 0x01, 0, 0, 0, 36, 0, 8,                                          // a colour, its name 8 units long
      0, '#', 0, 'F', 0, 'F', 0, '0', 0, '0', 0, '0', 0, '0', 0, 0,           // "#FF0000"
      'R', 'G', 'B', ' ', 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2,     // 1.0 0.0 0.0, a plain colour
      0xC0, 0x02, 0, 0, 0, 0,                                                 // the group ends
  };
  EXPECT_EQ(AsePalette("A", red), std::string(reinterpret_cast<const char*>(expected), sizeof expected));

  // Beyond the Basic Multilingual Plane, a name takes two units per character.
  const std::string art = AsePalette("\xF0\x9F\x8E\xA8", {});
  const unsigned char group[] = {0xC0, 0x01, 0, 0, 0, 8, 0, 3, 0xD8, 0x3C, 0xDF, 0xA8, 0, 0};
  EXPECT_EQ(art.substr(12, sizeof group), std::string(reinterpret_cast<const char*>(group), sizeof group));
  EXPECT_EQ(art.size(), 12 + sizeof group + 6);
}

TEST(PaletteFilesTest, EveryFormatIsWrittenThroughTheTable) {
  for (const PaletteFormatInfo& format : PaletteFormats()) {
    const std::string file = PaletteFile(format.Format, "n", Two);
    EXPECT_FALSE(file.empty()) << format.Suffix;
    EXPECT_EQ(format.Binary, format.Format == PaletteFormat::Ase) << format.Suffix;
  }
  EXPECT_EQ(PaletteFile(PaletteFormat::Css, "n", Two), CssPalette("n", Two));
  EXPECT_EQ(PaletteFile(PaletteFormat::Ase, "n", Two), AsePalette("n", Two));
}

}  // namespace
}  // namespace tintscope
