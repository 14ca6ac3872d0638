#pragma once
// The template of the command line's --format: text with tokens in braces, each replaced by a
// value of the reading.
//
//   {name}   the token's value; the names are TemplateTokens(): lower-case, nothing else
//            inside the braces (no spaces, no options)
//   {{ }}    a literal "{" and "}"
//
// Everything else is copied as it is. Any other brace is an error: an unknown name ("{HEX}",
// "{ hex }", "{}"), a "{" that no "}" closes, a "}" that closes nothing.
//   "{hex} at {x},{y}"    -> "#336699 at 10,20"
//   "{{\"c\": \"{hex}\"}}"  -> "{"c": "#336699"}"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ColorTypes.h"

namespace tintscope {

struct TemplateToken {
  std::string_view Name;         // as written between the braces
  std::string_view Description;  // one line, for --help
};

// r, g, b, x, y, every colour form of ColorForms() by its token, and text (the colour text of
// the window), in that order.
std::span<const TemplateToken> TemplateTokens();

// What is wrong with a template, and where. Message names the bad token or brace and its
// column (Offset + 1, counted in bytes), and says how to write a literal brace where that may
// be what was meant:
//   unknown token "{hexx}" at column 7
//   unclosed token "{hex" at column 1 (write "{{" for a literal "{")
//   "}" at column 4 closes no token (write "}}" for a literal "}")
// The token is quoted as QuotedText does.
struct TemplateError {
  std::size_t Offset = 0;
  std::string Message;
  friend bool operator==(const TemplateError&, const TemplateError&) = default;
};

class OutputTemplate {
 public:
  // A bad template is returned as an error, not thrown: the command line says its message
  // and ends with status 2.
  static std::variant<OutputTemplate, TemplateError> Parse(std::string_view text);

  // The template filled in for one reading. The components and the forms are those the
  // readout shows for the colour (ResolveColor's: a failed read is black), "dollar" and
  // "text" are of the value as read (a failed read: "$FFFFFFFF").
  std::string Render(const ScreenSample& sample) const;

  // The template written back: literals with their braces doubled, tokens as {name}. It parses
  // to an equal template.
  std::string Text() const;

  friend bool operator==(const OutputTemplate&, const OutputTemplate&) = default;

 private:
  // A literal text, or a token by its index in TemplateTokens().
  using Piece = std::variant<std::string, std::size_t>;
  std::vector<Piece> pieces_;
};

}  // namespace tintscope
