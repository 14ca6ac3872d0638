#pragma once
// The kept colours written out as palettes other programs read: GIMP's (also read by Inkscape,
// Krita and gpick), CSS custom properties, JSON, and Adobe Swatch Exchange. Each file lists the
// colours in the order given (the kept list's: newest first).
//
// Names: the palette's name is the user's text, made safe the same way for every format
// (PaletteName); each colour is named by its hash form ("#336699"), which every reader shows.
// In CSS, where a name must be an identifier, the properties are --PREFIX-1, --PREFIX-2, ... in
// list order, PREFIX being the palette's name cut down to letters, digits, "_" and "-".

#include <span>
#include <string>
#include <string_view>

#include "KeptColors.h"

namespace tintscope {

enum class PaletteFormat { Gimp, Css, Json, Ase };

struct PaletteFormatInfo {
  PaletteFormat Format;
  std::string_view Suffix;       // the file name's ending, with its dot: ".gpl"
  std::string_view Description;  // for a file dialog's filter: "GIMP palette"
  bool Binary;                   // not text: written as bytes, never with line ends translated
};
std::span<const PaletteFormatInfo> PaletteFormats();

// The whole file for the colours: UTF-8 text with "\n" line ends, or bytes for a binary format.
std::string PaletteFile(PaletteFormat format, std::string_view name, std::span<const KeptColor> colors);

std::string GimpPalette(std::string_view name, std::span<const KeptColor> colors);
std::string CssPalette(std::string_view name, std::span<const KeptColor> colors);
std::string JsonPalette(std::string_view name, std::span<const KeptColor> colors);
std::string AsePalette(std::string_view name, std::span<const KeptColor> colors);

// The palette's name as every format writes it: invalid UTF-8 as U+FFFD, every control
// character (line ends and tabs too, which would end a line of GIMP's format) as a space,
// blanks trimmed off both ends, at most 255 characters (ASE counts its name's length in 16
// bits), and "Kept colours" when nothing is left.
std::string PaletteName(std::string_view name);

// What names a colour in every palette: "#336699".
std::string KeptColorName(const KeptColor& color);

// The identifier CSS's property names begin with, from the palette's name: ASCII letters and
// digits (lower-cased), "_", "-" and any non-ASCII character kept, every other run of
// characters one "-", none at either end; "kept" when nothing is left. "--" before it, and a
// number after, always make a valid custom property name.
std::string CssPrefix(std::string_view name);

}  // namespace tintscope
