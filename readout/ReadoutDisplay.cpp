#include "ReadoutDisplay.h"

namespace tintscope {

namespace {

void ShowText(ReadoutDisplay& display, TextSlot slot, const std::string& text) {
  if (!display.Shows(slot, text)) display.SetText(slot, text);
}

}  // namespace

void ShowReadout(const TPixelReadout& readout, ReadoutDisplay& display) {
  if (display.SwatchColor() != readout.SwatchColor) display.SetSwatchColor(readout.SwatchColor);
  ShowText(display, TextSlot::Red, readout.RedText);
  ShowText(display, TextSlot::Green, readout.GreenText);
  ShowText(display, TextSlot::Blue, readout.BlueText);
  ShowText(display, TextSlot::X, readout.XText);
  ShowText(display, TextSlot::Y, readout.YText);
  ShowText(display, TextSlot::Hex, readout.HexText);
}

}  // namespace tintscope
