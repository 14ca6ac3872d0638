#include "Contrast.h"

#include <algorithm>
#include <cmath>

#include "CssNumber.h"

namespace tintscope {

namespace {

constexpr double LargeTextLevel = 3, NormalTextLevel = 4.5, EnhancedLevel = 7;

// APCA 0.0.98G-4g: screen luminance by a plain 2.4 power, then the soft clamp of near-black,
// the power curves for each polarity, the scale, and the clip and offset near zero.
constexpr double ApcaRed = 0.2126729, ApcaGreen = 0.7151522, ApcaBlue = 0.0721750;
constexpr double ApcaGamma = 2.4;
constexpr double BlackThreshold = 0.022, BlackClamp = 1.414;
constexpr double NormalBackground = 0.56, NormalText = 0.57;  // dark text on light
constexpr double ReverseBackground = 0.65, ReverseText = 0.62;  // light text on dark
constexpr double Scale = 1.14;
constexpr double LowClip = 0.1, LowOffset = 0.027;
constexpr double DeltaYMin = 0.0005;

double ApcaLuminance(Rgb8 color) {
  return ApcaRed * std::pow(color.R / 255.0, ApcaGamma) + ApcaGreen * std::pow(color.G / 255.0, ApcaGamma) +
         ApcaBlue * std::pow(color.B / 255.0, ApcaGamma);
}

double SoftClampBlack(double y) { return y > BlackThreshold ? y : y + std::pow(BlackThreshold - y, BlackClamp); }

}  // namespace

double RelativeLuminance(Rgb8 color) {
  const LinearRgb linear = ToLinear(color);
  return 0.2126 * linear.R + 0.7152 * linear.G + 0.0722 * linear.B;
}

double ContrastRatio(Rgb8 first, Rgb8 second) {
  const double a = RelativeLuminance(first), b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

WcagLevels WcagLevelsOf(double ratio) {
  return {ratio >= NormalTextLevel, ratio >= LargeTextLevel, ratio >= EnhancedLevel, ratio >= NormalTextLevel,
          ratio >= LargeTextLevel};
}

std::string ContrastRatioText(double ratio) {
  double shown = std::round(ratio * 100) / 100;
  for (const double level : {LargeTextLevel, NormalTextLevel, EnhancedLevel})
    if (ratio < level && shown >= level) shown = level - 0.01;
  return FixedNumber(shown, 2) + ":1";
}

double ApcaContrast(Rgb8 text, Rgb8 background) {
  const double textY = SoftClampBlack(ApcaLuminance(text)), backgroundY = SoftClampBlack(ApcaLuminance(background));
  if (std::abs(backgroundY - textY) < DeltaYMin) return 0;
  if (backgroundY > textY) {
    const double sapc = (std::pow(backgroundY, NormalBackground) - std::pow(textY, NormalText)) * Scale;
    return sapc < LowClip ? 0 : (sapc - LowOffset) * 100;
  }
  const double sapc = (std::pow(backgroundY, ReverseBackground) - std::pow(textY, ReverseText)) * Scale;
  return sapc > -LowClip ? 0 : (sapc + LowOffset) * 100;
}

std::string ApcaText(double lc) { return "Lc " + FixedNumber(lc, 1); }

ContrastReport ContrastAgainst(Rgb8 sample, Rgb8 reference) {
  ContrastReport report;
  report.Ratio = ContrastRatio(sample, reference);
  report.Levels = WcagLevelsOf(report.Ratio);
  report.SampleOnReference = ApcaContrast(sample, reference);
  report.ReferenceOnSample = ApcaContrast(reference, sample);
  return report;
}

}  // namespace tintscope
