// The colours as custom properties on :root, for a style sheet to take with var().

#include <string>

#include "PaletteFiles.h"

namespace tintscope {

std::string CssPalette(std::string_view name, std::span<const KeptColor> colors) {
  // The name goes into a comment, which its first "*/" would end.
  std::string title;
  for (const char c : PaletteName(name)) {
    if (c == '/' && !title.empty() && title.back() == '*') title += ' ';
    title += c;
  }
  std::string text = "/* " + title + " */\n:root {\n";
  const std::string prefix = "  --" + CssPrefix(name) + "-";
  int number = 0;
  for (const KeptColor& color : colors) {
    std::string hash = KeptColorName(color);
    for (char& c : hash) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    text.append(prefix).append(std::to_string(++number)).append(": ").append(hash).append(";\n");
  }
  return text + "}\n";
}

}  // namespace tintscope
