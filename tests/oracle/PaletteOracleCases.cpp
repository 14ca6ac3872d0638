// Writes the palettes of a few kept lists into FOLDER, each case as CASE.gpl, .css, .json and
// .ase, and prints one JSON line per case with what readers should find in them, for
// check-palettes.mjs: the palette's name as written, the CSS prefix, and each colour's
// components, position and time (ms since 1970).
// Usage: palette_oracle_cases FOLDER

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "KeptColors.h"
#include "PaletteFiles.h"

namespace tintscope {
namespace {

struct Case {
  std::string file;
  std::string name;
  std::vector<KeptColor> colors;
};

KeptColor Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, std::int64_t ms) {
  const Rgb8 pixel{r, g, b};
  return {0, {{x, y}, PixelOf(pixel)}, pixel, KeptTime{std::chrono::milliseconds(ms)}};
}

// JSON string of UTF-8 text; control characters escaped, whatever PaletteName leaves.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
      continue;
    }
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"plain", "Tintscope",
                   {Color(0x33, 0x66, 0x99, 120, 45, 1'735'883'412'345), Color(0, 0, 0, -1280, 0, 0),
                    Color(255, 255, 255, 1919, 1079, 1'709'251'199'999)}});
  cases.push_back({"empty", "", {}});
  cases.push_back({"awkward",
                   "Line\nbreak \"quoted\" back\\slash */ end\ttab Gr\xC3\xBCn \xF0\x9F\x8E\xA8 bad\xFF byte",
                   {Color(1, 2, 3, 0, 0, 1)}});
  cases.push_back({"comment", "*/ :root { --x: red; } /*", {Color(250, 128, 114, 5, 5, 2)}});
  cases.push_back({"digits", "2024 brand", {Color(10, 20, 30, 1, 1, 3)}});
  cases.push_back({"twice", "Same twice", {Color(9, 9, 9, 1, 1, 4), Color(9, 9, 9, 2, 1, 5)}});
  cases.push_back({"long", std::string(300, 'L') + "\xC3\xA4", {Color(0, 255, 0, 3, 3, 6)}});
  // A full list, every component value among them.
  Case full{"full", "Full", {}};
  std::mt19937 random(20240229);
  for (std::size_t i = 0; i < KeptColors::Capacity; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    full.colors.push_back(Color(v, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(255 - v),
                                static_cast<std::int32_t>(random() % 8000) - 4000,
                                static_cast<std::int32_t>(random() % 8000) - 4000,
                                1'600'000'000'000 + static_cast<std::int64_t>(random())));
  }
  cases.push_back(full);
  return cases;
}

}  // namespace
}  // namespace tintscope

int main(int argc, char* argv[]) {
  using namespace tintscope;
  if (argc != 2) {
    std::fputs("usage: palette_oracle_cases FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  for (const Case& c : Cases()) {
    for (const PaletteFormatInfo& format : PaletteFormats()) {
      std::ofstream file(folder + "/" + c.file + std::string(format.Suffix), std::ios::binary);
      file << PaletteFile(format.Format, c.name, c.colors);
      if (!file) {
        std::fprintf(stderr, "cannot write %s/%s%s\n", folder.c_str(), c.file.c_str(), format.Suffix.data());
        return 1;
      }
    }
    std::string line = "{\"file\":" + Quoted(c.file) + ",\"name\":" + Quoted(PaletteName(c.name)) +
                       ",\"prefix\":" + Quoted(CssPrefix(c.name)) + ",\"colors\":[";
    for (std::size_t i = 0; i < c.colors.size(); ++i) {
      const KeptColor& k = c.colors[i];
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(k.Time.time_since_epoch()).count();
      line += (i ? ",[" : "[") + std::to_string(k.Pixel.R) + "," + std::to_string(k.Pixel.G) + "," +
              std::to_string(k.Pixel.B) + "," + std::to_string(k.Sample.Position.X) + "," +
              std::to_string(k.Sample.Position.Y) + "," + std::to_string(ms) + "]";
    }
    std::puts((line + "]}").c_str());
  }
  return 0;
}
