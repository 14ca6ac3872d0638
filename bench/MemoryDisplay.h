#pragma once
// A display that keeps its seven slots in memory, comparing and storing text as a window's
// controls would, without drawing anything.

#include <array>
#include <string>
#include <string_view>

#include "ReadoutDisplay.h"

namespace tintscope::bench {

class MemoryDisplay final : public ReadoutDisplay {
 public:
  TColor SwatchColor() const override { return swatch_; }
  void SetSwatchColor(TColor color) override { swatch_ = color; }
  bool Shows(TextSlot slot, std::string_view text) const override { return Text(slot) == text; }
  void SetText(TextSlot slot, std::string_view text) override { texts_[static_cast<std::size_t>(slot)] = text; }

  const std::string& Text(TextSlot slot) const { return texts_[static_cast<std::size_t>(slot)]; }

 private:
  TColor swatch_ = 0;
  std::array<std::string, 6> texts_;
};

}  // namespace tintscope::bench
