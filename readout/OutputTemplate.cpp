#include "OutputTemplate.h"

#include <vector>

#include "ColorForms.h"
#include "PixelReadout.h"
#include "QuotedText.h"

namespace tintscope {

namespace {

enum class TokenValue { Red, Green, Blue, X, Y, Form, Text };

struct TokenRow {
  TemplateToken Token;
  TokenValue Value;
  ColorForm Form = ColorForm::Hex;  // for TokenValue::Form
};

const std::vector<TokenRow>& TokenRows() {
  static const std::vector<TokenRow> rows = [] {
    std::vector<TokenRow> made = {
        {{"r", "red, 0 to 255"}, TokenValue::Red},
        {{"g", "green, 0 to 255"}, TokenValue::Green},
        {{"b", "blue, 0 to 255"}, TokenValue::Blue},
        {{"x", "the pointer's X on the screen, in pixels"}, TokenValue::X},
        {{"y", "the pointer's Y on the screen, in pixels"}, TokenValue::Y},
    };
    for (const ColorFormInfo& form : ColorForms()) made.push_back({{form.Token, form.Description}, TokenValue::Form, form.Form});
    made.push_back({{"text", "the window's colour text: a standard name (clRed), else $00BBGGRR"}, TokenValue::Text});
    return made;
  }();
  return rows;
}

std::string Column(std::size_t offset) { return "column " + std::to_string(offset + 1); }

void AppendLiteral(std::vector<std::variant<std::string, std::size_t>>& pieces, std::string_view text) {
  if (pieces.empty() || !std::holds_alternative<std::string>(pieces.back())) pieces.emplace_back(std::string());
  std::get<std::string>(pieces.back()) += text;
}

}  // namespace

std::span<const TemplateToken> TemplateTokens() {
  static const std::vector<TemplateToken> tokens = [] {
    std::vector<TemplateToken> made;
    for (const TokenRow& row : TokenRows()) made.push_back(row.Token);
    return made;
  }();
  return tokens;
}

std::variant<OutputTemplate, TemplateError> OutputTemplate::Parse(std::string_view text) {
  OutputTemplate parsed;
  const std::vector<TokenRow>& rows = TokenRows();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t brace = text.find_first_of("{}", at);
    AppendLiteral(parsed.pieces_, text.substr(at, brace == std::string_view::npos ? text.size() - at : brace - at));
    if (brace == std::string_view::npos) break;
    if (brace + 1 < text.size() && text[brace + 1] == text[brace]) {
      AppendLiteral(parsed.pieces_, text.substr(brace, 1));
      at = brace + 2;
      continue;
    }
    if (text[brace] == '}')
      return TemplateError{brace, "\"}\" at " + Column(brace) + " closes no token (write \"}}\" for a literal \"}\")"};
    const std::size_t close = text.find('}', brace + 1);
    if (close == std::string_view::npos)
      return TemplateError{brace, "unclosed token " + QuotedText(text.substr(brace)) + " at " + Column(brace) +
                                      " (write \"{{\" for a literal \"{\")"};
    const std::string_view name = text.substr(brace + 1, close - brace - 1);
    std::size_t index = 0;
    while (index < rows.size() && rows[index].Token.Name != name) ++index;
    if (index == rows.size())
      return TemplateError{brace, "unknown token " + QuotedText(text.substr(brace, close + 1 - brace)) + " at " + Column(brace)};
    parsed.pieces_.emplace_back(index);
    at = close + 1;
  }
  return parsed;
}

std::string OutputTemplate::Render(const ScreenSample& sample) const {
  const TPixelReadout readout = BuildReadout(sample);
  const std::vector<TokenRow>& rows = TokenRows();
  std::string out;
  for (const Piece& piece : pieces_) {
    if (const auto* literal = std::get_if<std::string>(&piece)) {
      out += *literal;
      continue;
    }
    const TokenRow& row = rows[std::get<std::size_t>(piece)];
    switch (row.Value) {
      case TokenValue::Red:
        out += readout.RedText;
        break;
      case TokenValue::Green:
        out += readout.GreenText;
        break;
      case TokenValue::Blue:
        out += readout.BlueText;
        break;
      case TokenValue::X:
        out += readout.XText;
        break;
      case TokenValue::Y:
        out += readout.YText;
        break;
      case TokenValue::Form:
        out += ColorFormText(row.Form, sample.Color);
        break;
      case TokenValue::Text:
        out += readout.HexText;
        break;
    }
  }
  return out;
}

std::string OutputTemplate::Text() const {
  const std::vector<TokenRow>& rows = TokenRows();
  std::string text;
  for (const Piece& piece : pieces_) {
    if (const auto* literal = std::get_if<std::string>(&piece)) {
      for (const char c : *literal) {
        text += c;
        if (c == '{' || c == '}') text += c;
      }
    } else {
      text.append("{").append(rows[std::get<std::size_t>(piece)].Token.Name).append("}");
    }
  }
  return text;
}

}  // namespace tintscope
