#include "PaletteFiles.h"

#include <cstdio>
#include <stdexcept>

#include "PaletteText.h"

namespace tintscope {

namespace {

constexpr PaletteFormatInfo Formats[] = {
    {PaletteFormat::Gimp, ".gpl", "GIMP palette", false},
    {PaletteFormat::Css, ".css", "CSS custom properties", false},
    {PaletteFormat::Json, ".json", "JSON", false},
    {PaletteFormat::Ase, ".ase", "Adobe Swatch Exchange", true},
};

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

}  // namespace

std::span<const PaletteFormatInfo> PaletteFormats() { return Formats; }

std::string PaletteFile(PaletteFormat format, std::string_view name, std::span<const KeptColor> colors) {
  switch (format) {
    case PaletteFormat::Gimp:
      return GimpPalette(name, colors);
    case PaletteFormat::Css:
      return CssPalette(name, colors);
    case PaletteFormat::Json:
      return JsonPalette(name, colors);
    case PaletteFormat::Ase:
      return AsePalette(name, colors);
  }
  throw std::invalid_argument("no such palette format");
}

std::string PaletteName(std::string_view name) {
  constexpr std::size_t Longest = 255;
  std::u32string text = DecodeUtf8(name);
  for (char32_t& c : text)
    if (IsControl(c)) c = U' ';
  const std::size_t first = text.find_first_not_of(U' ');
  if (first == std::u32string::npos) return "Kept colours";
  text = text.substr(first, text.find_last_not_of(U' ') - first + 1);
  if (text.size() > Longest) text = text.substr(0, text.find_last_not_of(U' ', Longest - 1) + 1);
  return EncodeUtf8(text);
}

std::string KeptColorName(const KeptColor& color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned{color.Pixel.R}, unsigned{color.Pixel.G},
                unsigned{color.Pixel.B});
  return text;
}

std::string CssPrefix(std::string_view name) {
  std::u32string prefix;
  bool gap = false;
  for (char32_t c : DecodeUtf8(PaletteName(name))) {
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    // U+FFFD stands for bytes that were no text: a gap, not a letter.
    const bool kept = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-' ||
                      (c >= 0x80 && c != 0xFFFD);
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap && !prefix.empty() && prefix.back() != U'-' && c != U'-') prefix += U'-';
    gap = false;
    prefix += c;
  }
  while (!prefix.empty() && prefix.back() == U'-') prefix.pop_back();
  const std::size_t first = prefix.find_first_not_of(U'-');
  return first == std::u32string::npos ? "kept" : EncodeUtf8(prefix.substr(first));
}

}  // namespace tintscope
