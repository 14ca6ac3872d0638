#include "ParseInterval.h"

#include "IntervalReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tintscope {
namespace {

constexpr std::int32_t Min = -2147483647 - 1;
constexpr std::int32_t Max = 2147483647;

// The text as C source, with the middle of very long texts left out, for failure messages.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  auto put = [&out](std::string_view part) {
    for (char c : part) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
        out += c;
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
      }
    }
  };
  if (text.size() <= 80) {
    put(text);
  } else {
    put(text.substr(0, 30));
    out += "...(" + std::to_string(text.size()) + " chars)...";
    put(text.substr(text.size() - 30));
  }
  return out + "\"";
}

struct Case {
  std::string text;
  std::optional<std::int32_t> value;  // none: not a number, the fallback comes back
};

const std::string LongZeros(10000, '0');

TEST(ParseIntervalTest, ReadsTheTableOfCases) {
  const std::vector<Case> cases = {
      // Decimal, with leading spaces and signs.
      {"250", 250},
      {" 250", 250},
      {"     250", 250},
      {"+5", 5},
      {" -7", -7},
      {"-0", 0},
      {"+0", 0},
      {"0", 0},
      {"0000000000010", 10},
      // The signed 32-bit range and one step beyond each end.
      {"2147483647", Max},
      {"+2147483647", Max},
      {"2147483648", std::nullopt},
      {"-2147483648", Min},
      {"-2147483649", std::nullopt},
      {"-00000000002147483648", Min},
      // Unsigned 32-bit values are not decimal intervals, nor are values that wrap a 32- or 64-bit
      // accumulator back into range.
      {"4294967295", std::nullopt},
      {"4294967296", std::nullopt},
      {"4294967306", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-99999999999999999999", std::nullopt},
      // Hexadecimal, every prefix, either case of digits.
      {"$64", 100},
      {"x64", 100},
      {"X64", 100},
      {"0x64", 100},
      {"0X64", 100},
      {"  $aBcD", 0xABCD},
      {"0xff", 255},
      {"$0", 0},
      {"$7FFFFFFF", Max},
      {"$80000000", Min},
      {"$FFFFFFFF", -1},
      {"0xfffffffe", -2},
      {"$100000000", std::nullopt},
      {"$FFFFFFFFFFFFFFFF", std::nullopt},
      {"$10000000000000000", std::nullopt},
      {"0x00000000FFFFFFFF", -1},
      // Leading zeros never overflow, however many.
      {LongZeros, 0},
      {LongZeros + "2147483647", Max},
      {"-" + LongZeros + "2147483648", Min},
      {LongZeros + "2147483648", std::nullopt},
      {"$" + LongZeros + "FFFFFFFF", -1},
      {"0x" + LongZeros + "100000000", std::nullopt},
      {std::string(10000, '9'), std::nullopt},
      {"$" + std::string(10000, 'F'), std::nullopt},
      // Nothing to read.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"0x", std::nullopt},
      {"  0X", std::nullopt},
      // Signs and prefixes together, or twice.
      {"-$64", std::nullopt},
      {"+$64", std::nullopt},
      {"-0x64", std::nullopt},
      {"0x-1", std::nullopt},
      {"$+1", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"$$1", std::nullopt},
      {"0x0x1", std::nullopt},
      {"00x1", std::nullopt},
      {"x$1", std::nullopt},
      // Blanks other than leading spaces.
      {"10 ", std::nullopt},
      {"1 2", std::nullopt},
      {"+ 5", std::nullopt},
      {"$ 5", std::nullopt},
      {"\t5", std::nullopt},
      {"5\t", std::nullopt},
      {"\n5", std::nullopt},
      {std::string("5\0", 2), std::nullopt},
      // Other characters, hex digits without a prefix, non-ASCII bytes.
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
      {"0xg", std::nullopt},
      {"1g", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"5-", std::nullopt},
      {"\xB2", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt},  // a full-width one in UTF-8
  };
  for (const Case& c : cases) {
    // Two fallbacks, so that an accepted value never passes for the fallback or the other way round.
    for (std::int32_t fallback : {10, -1}) {
      EXPECT_EQ(ParseInterval(c.text, fallback), c.value.value_or(fallback))
          << "text " << Quoted(c.text) << ", fallback " << fallback;
    }
  }
}

// Texts from the grammar's alphabet, mostly in its shape so that many are numbers: leading spaces,
// then a decimal or hex number (often at a range boundary, sometimes with leading zeros), a string
// of signs, prefixes and digits, or junk; then now and then an edit or two anywhere.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint32_t seed) : random_(seed) {}

  std::string Next() {
    std::string text(Pick(3) == 0 ? Pick(4) : 0, ' ');
    switch (Pick(5)) {
      case 0:
      case 1:
        text += Choose({"", "", "+", "-"}) + Zeros() + DecimalNumber();
        break;
      case 2:
      case 3:
        text += Choose({"$", "x", "X", "0x", "0X"}) + Zeros() + HexNumber();
        break;
      case 4:
        for (int tokens = 1 + Pick(4); tokens > 0; --tokens)
          text += Choose({"+", "-", "$", "x", "X", "0", "0x", " ", "7", "F", "9a", "00"});
        break;
    }
    if (Pick(3) == 0) {
      for (int edits = 1 + Pick(2); edits > 0; --edits) Edit(text);
    }
    return text;
  }

 private:
  static constexpr std::string_view Alphabet = "0123456789abcdefABCDEF+-$xX \tg.";

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  std::string Choose(std::initializer_list<const char*> options) { return *(options.begin() + Pick(static_cast<int>(options.size()))); }
  char AlphabetChar() { return Alphabet[static_cast<std::size_t>(Pick(static_cast<int>(Alphabet.size())))]; }

  std::string Zeros() { return std::string(Pick(4) == 0 ? Pick(15) : 0, '0'); }

  // Near a limit of the 32-bit ranges or of a 64-bit accumulator, or anywhere up to 2^36.
  std::uint64_t Value() {
    static constexpr std::uint64_t Limits[] = {0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000, 0xFFFFFFFFFFFFFFFF};
    if (Pick(2) == 0) return Limits[Pick(6)] + static_cast<std::uint64_t>(Pick(7) - 3);
    return std::uniform_int_distribution<std::uint64_t>(0, std::uint64_t{1} << (4 + Pick(33)))(random_);
  }

  std::string DecimalNumber() {
    if (Pick(4) == 0) return RandomDigits("0123456789", 1 + Pick(24));
    return std::to_string(Value());
  }

  std::string HexNumber() {
    if (Pick(4) == 0) return RandomDigits("0123456789abcdefABCDEF", 1 + Pick(20));
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(Value()));
    std::string text = digits;
    for (char& c : text)
      if (Pick(2) == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  std::string RandomDigits(std::string_view digits, int length) {
    std::string text;
    for (; length > 0; --length) text += digits[static_cast<std::size_t>(Pick(static_cast<int>(digits.size())))];
    return text;
  }

  void Edit(std::string& text) {
    const auto at = static_cast<std::size_t>(Pick(static_cast<int>(text.size()) + 1));
    switch (Pick(3)) {
      case 0:
        text.insert(at, 1, AlphabetChar());
        break;
      case 1:
        if (at < text.size()) text[at] = AlphabetChar();
        break;
      case 2:
        if (at < text.size()) text.erase(at, 1);
        break;
    }
  }

  std::mt19937 random_;
};

TEST(ParseIntervalTest, AgreesWithASimpleReferenceOnGeneratedTexts) {
  constexpr std::uint32_t Seed = 20261215;
  constexpr int Count = 200000;
  TextGenerator generator(Seed);
  std::mt19937 fallbacks(Seed + 1);
  int accepted = 0;
  for (int i = 0; i < Count; ++i) {
    const std::string text = generator.Next();
    const auto fallback = static_cast<std::int32_t>(fallbacks());
    const std::optional<std::int32_t> expected = IntervalReference(text);
    accepted += expected.has_value();
    ASSERT_EQ(ParseInterval(text, fallback), expected.value_or(fallback))
        << "seed " << Seed << ", text #" << i << " " << Quoted(text) << ", fallback " << fallback
        << (expected ? ", a number" : ", not a number");
  }
  // The comparison only means something if both numbers and non-numbers are common.
  EXPECT_GT(accepted, Count / 4);
  EXPECT_LT(accepted, Count * 3 / 4);
  std::printf("%d of %d generated texts were numbers\n", accepted, Count);
}

}  // namespace
}  // namespace tintscope
