#pragma once
// Contrast between two sRGB colours: WCAG 2.x's ratio with its levels, and APCA's Lc.

#include <string>

#include "Srgb.h"

namespace tintscope {

// WCAG 2.x relative luminance, 0 for black to 1 for white: 0.2126 R + 0.7152 G + 0.0722 B
// of the linear components. WCAG 2.2 linearises with the sRGB threshold 0.04045; WCAG 2.0
// and 2.1 printed 0.03928, which no 8-bit component lies between (10/255 is below both,
// 11/255 above), so the two give the same luminance for every colour here.
double RelativeLuminance(Rgb8 color);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 to 21, the same either way round.
double ContrastRatio(Rgb8 first, Rgb8 second);

// WCAG 2.x success criteria met by a ratio, taken as computed: 4.499 does not meet 4.5.
struct WcagLevels {
  bool AaNormalText = false;   // 4.5:1 (1.4.3)
  bool AaLargeText = false;    // 3:1 (1.4.3, text of 18 pt, or 14 pt bold, and larger)
  bool AaaNormalText = false;  // 7:1 (1.4.6)
  bool AaaLargeText = false;   // 4.5:1 (1.4.6)
  bool NonText = false;        // 3:1 (1.4.11, controls and graphics)
  friend bool operator==(const WcagLevels&, const WcagLevels&) = default;
};
WcagLevels WcagLevelsOf(double ratio);

// The ratio for display, "4.48:1": two decimals, rounded to nearest but never up onto a level
// it does not meet (2.996 shows "2.99:1", 4.4996 "4.49:1", 6.9999 "6.99:1"), so a shown
// figure never passes where the ratio fails. "21.00:1" at most.
std::string ContrastRatioText(double ratio);

// APCA's lightness contrast Lc (version 0.0.98G-4g, the one WCAG 3 drafts cite) of text of
// one colour on a background of another, about -108 to 106: positive for dark text on a light
// background, negative for light on dark, 0 below its clip (|Lc| under about 7.3). Not
// symmetric: the reverse pair gives a different value.
double ApcaContrast(Rgb8 text, Rgb8 background);

// Lc for display, "Lc 71.6", "Lc -68.5", "Lc 0.0": one decimal, rounded half away from zero.
std::string ApcaText(double lc);

// What the inspector shows for the sampled colour against a reference.
struct ContrastReport {
  double Ratio = 1;
  WcagLevels Levels;
  double SampleOnReference = 0;  // Lc of text in the sampled colour on the reference
  double ReferenceOnSample = 0;  // Lc of text in the reference colour on the sampled one
};
ContrastReport ContrastAgainst(Rgb8 sample, Rgb8 reference);

}  // namespace tintscope
