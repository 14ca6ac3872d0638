// Prints the readout's colour science as JSON lines for check-colors.mjs, which computes the
// same with colorjs.io and apca-w3 and compares. One line per colour ("form") or per pair
// ("contrast"): named cases first, then a grid, then seeded random colours.
// Usage: color_oracle_cases [random count]

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CieForms.h"
#include "ColorForms.h"
#include "Contrast.h"
#include "OklabForms.h"
#include "SrgbForms.h"

namespace tintscope {
namespace {

std::string Number(double value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string Hue(std::optional<double> hue) { return hue ? Number(*hue) : "null"; }

std::string Triple(const std::string& a, const std::string& b, const std::string& c) {
  return "[" + a + "," + b + "," + c + "]";
}

std::string Components(Rgb8 c) { return Triple(std::to_string(c.R), std::to_string(c.G), std::to_string(c.B)); }

// JSON string: the forms' texts hold no quote, backslash or control character.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void PrintForms(Rgb8 c) {
  const Hsl hsl = HslOf(c);
  const Hwb hwb = HwbOf(c);
  const Hsv hsv = HsvOf(c);
  const NaiveCmyk cmyk = NaiveCmykOf(c);
  const Xyz xyz = XyzD65Of(c);
  const Lab lab = LabOf(c);
  const Lch lch = LchOf(c);
  const Oklab oklab = OklabOf(c);
  const Oklch oklch = OklchOf(c);
  std::string line = "{\"kind\":\"form\",\"rgb\":" + Components(c);
  line += ",\"hsl\":" + Triple(Hue(hsl.H), Number(hsl.S), Number(hsl.L));
  line += ",\"hwb\":" + Triple(Hue(hwb.H), Number(hwb.W), Number(hwb.B));
  line += ",\"hsv\":" + Triple(Hue(hsv.H), Number(hsv.S), Number(hsv.V));
  line += ",\"cmyk\":[" + Number(cmyk.C) + "," + Number(cmyk.M) + "," + Number(cmyk.Y) + "," + Number(cmyk.K) + "]";
  line += ",\"xyz-d65\":" + Triple(Number(xyz.X), Number(xyz.Y), Number(xyz.Z));
  line += ",\"lab\":" + Triple(Number(lab.L), Number(lab.A), Number(lab.B));
  line += ",\"lch\":" + Triple(Number(lch.L), Number(lch.C), Hue(lch.H));
  line += ",\"oklab\":" + Triple(Number(oklab.L), Number(oklab.A), Number(oklab.B));
  line += ",\"oklch\":" + Triple(Number(oklch.L), Number(oklch.C), Hue(oklch.H));
  line += ",\"text\":{";
  bool first = true;
  for (const ColorFormInfo& form : ColorForms()) {
    line += (first ? "" : ",") + Quoted(std::string(form.Token)) + ":" + Quoted(ColorFormText(form.Form, PixelOf(c)));
    first = false;
  }
  line += "}}";
  std::puts(line.c_str());
}

void PrintContrast(Rgb8 a, Rgb8 b) {
  const ContrastReport report = ContrastAgainst(a, b);
  const WcagLevels& l = report.Levels;
  std::string line = "{\"kind\":\"contrast\",\"sample\":" + Components(a) + ",\"reference\":" + Components(b);
  line += ",\"luminance\":[" + Number(RelativeLuminance(a)) + "," + Number(RelativeLuminance(b)) + "]";
  line += ",\"ratio\":" + Number(report.Ratio) + ",\"ratioText\":" + Quoted(ContrastRatioText(report.Ratio));
  line += std::string(",\"levels\":{\"aaNormal\":") + (l.AaNormalText ? "true" : "false") +
          ",\"aaLarge\":" + (l.AaLargeText ? "true" : "false") + ",\"aaaNormal\":" + (l.AaaNormalText ? "true" : "false") +
          ",\"aaaLarge\":" + (l.AaaLargeText ? "true" : "false") + ",\"nonText\":" + (l.NonText ? "true" : "false") + "}";
  line += ",\"lcSampleOnReference\":" + Number(report.SampleOnReference) +
          ",\"lcReferenceOnSample\":" + Number(report.ReferenceOnSample) + ",\"lcText\":" + Quoted(ApcaText(report.SampleOnReference)) + "}";
  std::puts(line.c_str());
}

Rgb8 Hex(std::uint32_t rrggbb) {
  return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8), static_cast<std::uint8_t>(rrggbb)};
}

}  // namespace
}  // namespace tintscope

int main(int argc, char** argv) {
  using namespace tintscope;
  const long randomCount = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;

  // Primaries and secondaries, greys and colours one step off grey (the powerless hue), the
  // ends of the hue circle, the dark end where the transfer function and Lab's line take over,
  // and WCAG's worked examples.
  const std::vector<std::uint32_t> named = {
      0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000, 0xFFFFFF, 0x808080, 0x010101, 0xFEFEFE,
      0x808081, 0x818080, 0x000001, 0x010000, 0xFFFFFE, 0xFF0001, 0xFF0100, 0x0A0A0A, 0x0B0B0B, 0x0A0B0C, 0x336699,
      0x777777, 0x767676, 0x595959, 0xC0C0C0, 0x800000, 0x008000, 0x000080, 0x123456, 0xABCDEF, 0xFF8000,
  };
  for (const std::uint32_t c : named) PrintForms(Hex(c));
  // Every grey, and a grid over the cube that takes in its faces and edges.
  for (int v = 0; v < 256; ++v) PrintForms(Hex(static_cast<std::uint32_t>(v) * 0x010101u));
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) PrintForms({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
  std::mt19937 random(20240611);
  for (long i = 0; i < randomCount; ++i) PrintForms(Hex(random() & 0xFFFFFFu));

  // Contrast: the extremes, pairs at the WCAG levels' edges, the APCA clip, and random pairs.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {
      {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x777777, 0xFFFFFF}, {0x767676, 0xFFFFFF}, {0x595959, 0xFFFFFF},
      {0x949494, 0xFFFFFF}, {0x939393, 0xFFFFFF}, {0x888888, 0x000000}, {0x808080, 0x808080}, {0x808080, 0x818181},
      {0x112233, 0x112234}, {0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}, {0x336699, 0xFFFFFF}, {0xFFFFFF, 0x336699},
      {0x050505, 0x000000}, {0x000000, 0x050505}, {0x1A1A1A, 0x000000},
  };
  for (const auto& [a, b] : pairs) PrintContrast(Hex(a), Hex(b));
  for (long i = 0; i < randomCount; ++i) {
    const Rgb8 a = Hex(random() & 0xFFFFFFu);
    PrintContrast(a, Hex(random() & 0xFFFFFFu));
  }
  // Random pairs seldom land near a level: pairs of greys cover every ratio finely.
  for (int v = 0; v < 256; ++v) PrintContrast(Hex(static_cast<std::uint32_t>(v) * 0x010101u), Hex(0xFFFFFF));
  for (int v = 0; v < 256; ++v) PrintContrast(Hex(static_cast<std::uint32_t>(v) * 0x010101u), Hex(0x000000));
  return 0;
}
