// A Windows program that reads the screen through the platform's screen source and answers
// one line for each command it is sent on standard input, so a test on the Linux side can
// paint the screen and move the pointer between reads:
//   read          "X Y COLOR": one whole ReadScreenPixel (cursor, context, pixel, release)
//   pixel X Y [N] "COLOR": one pixel through a context of its own, wherever the cursor is;
//                 N times over (context, pixel, release), answering the last
//   region L T W H [N] "COLOR COLOR ...": the W x H rectangle at (L, T), row by row, through a
//                 context of its own; N times over, answering the last
//   resolve VALUE "COLOR": ResolveColor(VALUE)
// COLOR is the 32-bit value in eight upper-case hex digits. A read that finds no desktop
// context answers "no context".

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PixelReadout.h"
#include "PlatformScreenSource.h"
#include "ReadScreenPixel.h"

namespace {

using namespace tintscope;

std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::string Sample(const ScreenSample& sample) {
  return std::to_string(sample.Position.X) + " " + std::to_string(sample.Position.Y) + " " +
         Hex(static_cast<std::uint32_t>(sample.Color));
}

std::string Answer(ScreenSource& source, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  try {
    if (command == "read") return Sample(ReadScreenPixel(source));
    if (command == "pixel") {
      std::int32_t x = 0, y = 0;
      long times = 1;
      words >> x >> y >> times;
      TColor color = 0;
      for (long i = 0; i < times; ++i) {
        const DesktopContext context = source.GetDesktopContext();
        if (context == 0) return "no context after " + std::to_string(i) + " reads";
        color = source.GetPixel(context, x, y);
        source.ReleaseDesktopContext(context);
      }
      return Hex(static_cast<std::uint32_t>(color));
    }
    if (command == "region") {
      std::int32_t left = 0, top = 0, width = 0, height = 0;
      long times = 1;
      words >> left >> top >> width >> height >> times;
      std::vector<TColor> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (long i = 0; i < times; ++i) {
        const DesktopContext context = source.GetDesktopContext();
        if (context == 0) return "no context after " + std::to_string(i) + " reads";
        source.GetPixels(context, left, top, width, height, pixels);
        source.ReleaseDesktopContext(context);
      }
      std::string answer;
      for (const TColor color : pixels) answer += (answer.empty() ? "" : " ") + Hex(static_cast<std::uint32_t>(color));
      return answer;
    }
    if (command == "resolve") {
      TColor value = 0;
      words >> value;
      return Hex(ResolveColor(value));
    }
  } catch (const ScreenReadError&) {
    return "no context";
  }
  return "unknown command: " + line;
}

}  // namespace

int main() {
  const std::unique_ptr<ScreenSource> source = CreatePlatformScreenSource();
  for (std::string line; std::getline(std::cin, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << Answer(*source, line) << std::endl;
  }
  return 0;
}
