// The --format template's parser on any bytes, and the typed colour's. A template that parses
// writes itself back as one that parses to the same and renders the same; one that does not
// is refused at a brace with a one-line message. The first four bytes choose the colour.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "FuzzCheck.h"
#include "OutputTemplate.h"
#include "ParseHexColor.h"
#include "PixelReadout.h"

namespace {

bool OneLine(const std::string& message) {
  return !message.empty() &&
         std::none_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintscope;
  TColor color = 0x00996633;
  if (size >= 4) {
    std::memcpy(&color, data, 4);
    data += 4;
    size -= 4;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ScreenSample sample{{-7, 12}, color};

  const auto parsed = OutputTemplate::Parse(text);
  if (const auto* error = std::get_if<TemplateError>(&parsed)) {
    FUZZ_CHECK(error->Offset < text.size() && (text[error->Offset] == '{' || text[error->Offset] == '}'),
               "error at %zu of %zu bytes", error->Offset, text.size());
    FUZZ_CHECK(OneLine(error->Message), "message \"%s\"", error->Message.c_str());
  } else {
    const OutputTemplate& format = std::get<OutputTemplate>(parsed);
    const std::string written = format.Text();
    const auto again = OutputTemplate::Parse(written);
    FUZZ_CHECK(std::holds_alternative<OutputTemplate>(again) && std::get<OutputTemplate>(again) == format,
               "\"%s\" does not parse back to itself", written.c_str());
    const std::string output = format.Render(sample);
    FUZZ_CHECK(std::get<OutputTemplate>(again).Render(sample) == output, "\"%s\" renders otherwise", written.c_str());
    if (text.find_first_of("{}") == std::string::npos)
      FUZZ_CHECK(output == text && written == text, "a text without braces is not copied");
  }

  const auto typed = ParseHexColor(text);
  if (const auto* rgb = std::get_if<Rgb8>(&typed)) {
    FUZZ_CHECK((text.size() == 4 || text.size() == 7) && text[0] == '#', "\"%s\" taken for a colour", text.c_str());
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (text.size() == 7) FUZZ_CHECK(FormatColor(PixelOf(*rgb)).Hash == upper, "\"%s\" read otherwise", text.c_str());
  } else {
    FUZZ_CHECK(OneLine(std::get<std::string>(typed)), "message for \"%s\"", text.c_str());
  }
  return 0;
}
