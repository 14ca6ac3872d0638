// The lines of --print and --watch for readings made up here: what a line holds with each
// format and sampling, including squares a real screen gives only rarely (nothing readable),
// and when --watch has a new line to write.

#include "LineDisplay.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tintscope {

namespace {

constexpr TColor Grey = 0x00C8C8C8, Violet = 0x00B4005A;  // (90, 0, 180)

// The loupe's square, all fill, with the 3 x 3 at its centre black around a violet pixel.
ScreenRegion Square(TColor fill = Grey) {
  ScreenRegion region;
  region.Centre = {700, 700};
  region.Pixels.assign(static_cast<std::size_t>(ScreenRegion::Side) * ScreenRegion::Side, fill);
  if (fill < 0) return region;
  for (int row = ScreenRegion::Radius - 1; row <= ScreenRegion::Radius + 1; ++row)
    for (int column = ScreenRegion::Radius - 1; column <= ScreenRegion::Radius + 1; ++column)
      region.Pixels[static_cast<std::size_t>(row) * ScreenRegion::Side + column] = 0;
  region.Pixels[static_cast<std::size_t>(ScreenRegion::Radius) * ScreenRegion::Side + ScreenRegion::Radius] = Violet;
  return region;
}

CommandLine Lines(bool json, const char* format, std::int32_t sampleSize, bool median) {
  CommandLine commandLine;
  commandLine.Do = CommandLine::Action::Print;
  commandLine.Json = json;
  if (format) commandLine.Format = std::get<OutputTemplate>(OutputTemplate::Parse(format));
  commandLine.SampleSize = sampleSize;
  commandLine.Median = median;
  return commandLine;
}

TEST(LineDisplayTest, LineOfEachFormatAndSampling) {
  struct Case {
    const char* what;
    CommandLine commandLine;
    ScreenRegion around;
    std::string line;
  };
  const ScreenSample pixel{{700, 700}, Violet};
  const Case cases[] = {
      {"the pixel, as ever", Lines(false, nullptr, 0, false), Square(), "90 0 180 700 700 $00B4005A"},
      {"the mean of 3 x 3", Lines(false, nullptr, 3, false), Square(), "10 0 20 700 700 $0014000A"},
      {"their median", Lines(false, nullptr, 3, true), Square(), "0 0 0 700 700 clBlack"},
      {"1 x 1 is the pixel", Lines(false, nullptr, 1, false), Square(), "90 0 180 700 700 $00B4005A"},
      // 200 * (225 - 9) + 90 = 43290 over 225: 192.4; 200 * 216 + 180 = 43380: 192.8.
      {"the whole square", Lines(false, nullptr, 15, false), Square(), "192 192 193 700 700 $00C1C0C0"},
      {"a template of the mean", Lines(false, "{hex} {r},{g},{b} {x} {text}", 3, false), Square(), "#0A0014 10,0,20 700 $0014000A"},
      {"nothing of the square readable", Lines(false, nullptr, 5, false), Square(-1), "0 0 0 700 700 $FFFFFFFF"},
      {"a template of nothing readable", Lines(false, "{hex} {dollar}", 5, true), Square(-1), "#000000 $FFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineDisplay(c.commandLine).Line(pixel, &c.around), c.line);
  }
}

// The members of the first JSON lines come first, as they were; the pixel's own forms and the
// square's follow.
TEST(LineDisplayTest, JsonKeepsItsFirstMembersAndAddsThePixelAndTheSample) {
  const ScreenSample pixel{{700, 700}, Violet};
  const ScreenRegion around = Square();
  const std::string plain = LineDisplay(Lines(true, nullptr, 0, false)).Line(pixel, &around);
  EXPECT_EQ(plain.rfind(R"({"b":180,"g":0,"hex":"#5a00b4","r":90,"text":"$00B4005A","x":700,"y":700,"pixel":{)", 0), 0u) << plain;
  const std::string sampled = LineDisplay(Lines(true, nullptr, 3, true)).Line(pixel, &around);
  EXPECT_EQ(sampled.rfind(R"({"b":0,"g":0,"hex":"#000000","r":0,"text":"clBlack","x":700,"y":700,"pixel":{)", 0), 0u) << sampled;

  QJsonParseError error;
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(sampled), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << sampled;
  EXPECT_EQ(object.value("pixel").toObject().value("dollar").toString(), "$00B4005A");
  const QJsonObject sample = object.value("sample").toObject();
  EXPECT_EQ(sample.value("size").toInt(), 3);
  EXPECT_EQ(sample.value("method").toString(), "median");
  EXPECT_EQ(sample.value("readable").toInt(), 9);
  EXPECT_EQ(sample.value("text").toString(), "clBlack");

  const ScreenRegion unreadable = Square(-1);
  const QJsonObject none = QJsonDocument::fromJson(QByteArray::fromStdString(
                                                       LineDisplay(Lines(true, nullptr, 5, false)).Line(pixel, &unreadable)))
                               .object()
                               .value("sample")
                               .toObject();
  EXPECT_EQ(none.value("readable").toInt(-1), 0);
  EXPECT_EQ(none.value("dollar").toString(), "$FFFFFFFF");
  EXPECT_EQ(none.value("r").toInt(-1), 0);
}

// --watch writes a line when the line it would write differs from the last one: a template
// without the position has none to write when only the pointer moves.
TEST(LineDisplayTest, NewLineOnlyWhenTheLineChanges) {
  struct Step {
    ScreenSample pixel;
    std::string line;  // "" for none
  };
  struct Case {
    const char* what;
    CommandLine commandLine;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"plain",
       Lines(false, nullptr, 0, false),
       {{{{1, 2}, Grey}, "200 200 200 1 2 $00C8C8C8\n"},
        {{{1, 2}, Grey}, ""},
        {{{1, 3}, Grey}, "200 200 200 1 3 $00C8C8C8\n"},
        {{{1, 3}, Violet}, "90 0 180 1 3 $00B4005A\n"}}},
      {"a template of the colour alone",
       Lines(false, "{hex}", 0, false),
       {{{{1, 2}, Grey}, "#C8C8C8\n"}, {{{5, 9}, Grey}, ""}, {{{5, 9}, Violet}, "#5A00B4\n"}, {{{5, 8}, Violet}, ""}}},
      {"an empty template: its one line",
       Lines(false, "", 0, false),
       {{{{1, 2}, Grey}, "\n"}, {{{5, 9}, Violet}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineDisplay display(c.commandLine);
    for (const Step& step : c.steps) EXPECT_EQ(display.TakeLine(step.pixel, nullptr), step.line);
  }
}

}  // namespace

}  // namespace tintscope
