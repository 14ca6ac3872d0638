#pragma once
// The readout as lines of text, for the command line: the line one reading makes, in the form
// the command line asked for, handed out only when it differs from the line before.

#include <optional>
#include <string>

#include "ColorTypes.h"
#include "CommandLine.h"
#include "OutputTemplate.h"

namespace tintscope {

class LineDisplay final {
 public:
  // The format (plain, JSON or a template) and the sampling of commandLine.
  explicit LineDisplay(const CommandLine& commandLine);

  // Whether a reading needs the square around the pointer (--sample).
  bool Samples() const { return sampleSize_ > 0; }

  // The line for a reading, ending in a newline, when it differs from the last line taken (or
  // none was taken yet); an empty string otherwise. around: the square read with the pixel,
  // given when Samples().
  std::string TakeLine(const ScreenSample& pixel, const ScreenRegion* around);

  // The line for a reading, without its newline:
  //   plain     R G B X Y TEXT, one space apart, as the window orders its fields
  //   JSON      {"b":…,"g":…,"hex":"#rrggbb","r":…,"text":"…","x":…,"y":…} and then "pixel", the
  //             pixel's forms, and with --sample "sample", the square's
  //   template  the template filled in
  // With --sample, all but X and Y (and "pixel") are of the square's colour.
  std::string Line(const ScreenSample& pixel, const ScreenRegion* around) const;

 private:
  bool json_ = false;
  std::optional<OutputTemplate> template_;
  std::int32_t sampleSize_ = 0;
  bool median_ = false;
  std::optional<std::string> last_;  // the line last taken
};

}  // namespace tintscope
