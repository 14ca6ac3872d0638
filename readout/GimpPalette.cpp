// GIMP's palette: a header, then one "R G B<tab>name" line for each colour, the components
// right-aligned as GIMP writes them itself. Lines beginning with "#" are comments.

#include <cstdio>

#include "PaletteFiles.h"

namespace tintscope {

std::string GimpPalette(std::string_view name, std::span<const KeptColor> colors) {
  std::string text = "GIMP Palette\nName: " + PaletteName(name) + "\n#\n";
  for (const KeptColor& color : colors) {
    char line[32];
    std::snprintf(line, sizeof line, "%3u %3u %3u\t", unsigned{color.Pixel.R}, unsigned{color.Pixel.G},
                  unsigned{color.Pixel.B});
    text += line + KeptColorName(color) + "\n";
  }
  return text;
}

}  // namespace tintscope
