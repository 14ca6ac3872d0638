// The colours with all that is kept of them: where the pointer was and when, in UTC.

#include <chrono>
#include <cstdio>

#include "PaletteFiles.h"

namespace tintscope {

namespace {

// The name is valid UTF-8 with no control characters (PaletteName): only the quote and the
// backslash are left to escape.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// ISO 8601 in UTC to the millisecond: "2025-01-03T05:50:12.345Z".
std::string UtcTime(KeptTime time) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(time);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss clock{ms - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

}  // namespace

std::string JsonPalette(std::string_view name, std::span<const KeptColor> colors) {
  std::string text = "{\n  \"name\": " + JsonString(PaletteName(name)) + ",\n  \"colors\": [";
  bool first = true;
  for (const KeptColor& color : colors) {
    text += first ? "\n" : ",\n";
    first = false;
    text += "    {\"name\": " + JsonString(KeptColorName(color)) + ", \"rgb\": [" + std::to_string(color.Pixel.R) + ", " +
            std::to_string(color.Pixel.G) + ", " + std::to_string(color.Pixel.B) +
            "], \"x\": " + std::to_string(color.Sample.Position.X) +
            ", \"y\": " + std::to_string(color.Sample.Position.Y) + ", \"time\": " + JsonString(UtcTime(color.Time)) + "}";
  }
  return text + (first ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace tintscope
