// Adobe Swatch Exchange, version 1.0, all big-endian: "ASEF", the version (1, 0), the number of
// blocks, then the blocks. Each block is its type (0xC001 a group begins, 0xC002 it ends, 0x0001
// a colour), the length of what follows, and that: a name as its length in UTF-16 units with
// the terminating zero, the units, the zero; for a colour then its model ("RGB "), its
// components as 32-bit floats from 0 to 1, and its kind (2: a plain colour, neither global nor
// spot). The colours go inside one group that carries the palette's name.

#include <bit>
#include <cstdint>

#include "PaletteFiles.h"
#include "PaletteText.h"

namespace tintscope {

namespace {

void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value >> 16);
  Put16(out, value & 0xFFFF);
}

// PaletteName leaves at most 255 characters: 511 units with the zero, well within 16 bits.
std::string AseName(const std::string& name) {
  std::string units;
  std::uint32_t count = 1;
  for (const char32_t c : DecodeUtf8(name)) {
    if (c >= 0x10000) {
      Put16(units, 0xD800 + ((c - 0x10000) >> 10));
      Put16(units, 0xDC00 + ((c - 0x10000) & 0x3FF));
      count += 2;
    } else {
      Put16(units, c);
      count += 1;
    }
  }
  std::string out;
  Put16(out, count);
  Put16(units, 0);
  return out + units;
}

void PutBlock(std::string& out, std::uint32_t type, const std::string& body) {
  Put16(out, type);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
}

}  // namespace

std::string AsePalette(std::string_view name, std::span<const KeptColor> colors) {
  std::string out = "ASEF";
  Put16(out, 1);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(colors.size() + 2));
  PutBlock(out, 0xC001, AseName(PaletteName(name)));
  for (const KeptColor& color : colors) {
    std::string body = AseName(KeptColorName(color)) + "RGB ";
    for (const std::uint8_t component : {color.Pixel.R, color.Pixel.G, color.Pixel.B})
      Put32(body, std::bit_cast<std::uint32_t>(static_cast<float>(component) / 255.0F));
    Put16(body, 2);
    PutBlock(out, 0x0001, body);
  }
  PutBlock(out, 0xC002, "");
  return out;
}

}  // namespace tintscope
