#pragma once
// The seven slots a tick writes: the swatch colour and six texts.

#include <string>
#include <string_view>

#include "ColorTypes.h"

namespace tintscope {

enum class TextSlot { Red, Green, Blue, X, Y, Hex };

class ReadoutDisplay {
 public:
  virtual ~ReadoutDisplay() = default;

  virtual TColor SwatchColor() const = 0;
  virtual void SetSwatchColor(TColor color) = 0;
  // True when the slot shows exactly this text.
  virtual bool Shows(TextSlot slot, std::string_view text) const = 0;
  virtual void SetText(TextSlot slot, std::string_view text) = 0;
};

// Writes the readout slot by slot, in order (swatch, red, green, blue, X, Y, colour text),
// each only when it differs from what the slot shows.
void ShowReadout(const TPixelReadout& readout, ReadoutDisplay& display);

}  // namespace tintscope
