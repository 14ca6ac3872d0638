#pragma once
// The readout as lines of text, for the command line: the display a tick writes, keeping the
// six texts, and the line they make, written only when one of them changed.

#include <array>
#include <string>
#include <string_view>

#include "ReadoutDisplay.h"

namespace tintscope {

class LineDisplay final : public ReadoutDisplay {
 public:
  enum class Format {
    Plain,  // R G B X Y TEXT, one space apart, as the window orders its fields
    Json,   // {"x":…,"y":…,"r":…,"g":…,"b":…,"text":"…","hex":"#rrggbb"}
  };
  explicit LineDisplay(Format format) : format_(format) {}

  // The line for what the display holds now, ending in a newline, when a text changed since
  // the last line taken (or none was taken yet); an empty string otherwise.
  std::string TakeLine();

  TColor SwatchColor() const override { return swatch_; }
  void SetSwatchColor(TColor color) override { swatch_ = color; }
  bool Shows(TextSlot slot, std::string_view text) const override;
  void SetText(TextSlot slot, std::string_view text) override;

 private:
  std::string Line() const;

  Format format_;
  TColor swatch_ = 0;
  std::array<std::string, 6> texts_;  // by TextSlot
  bool changed_ = true;
};

}  // namespace tintscope
