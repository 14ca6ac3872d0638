// The inspector in-process, on the private X server with real keys, wheel and pointer moves:
// what the ticks read for it, the sample of a painted square, the outline where the sample
// is (read back from the server), the zoom, the reference and the contrast against it.

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "RepaintBatch.h"
#include "TEdit.h"
#include "TInspector.h"
#include "TLoupe.h"
#include "UiFixture.h"

namespace tintscope::test {
namespace {

class InspectorTest : public WindowTest {
 protected:
  TInspector& Inspector() { return *form_->Inspector(); }

  // Opens it as its key does, with the keyboard, and waits until it has it.
  void OpenFocused() {
    ASSERT_TRUE(PressKeys("i"));
    ASSERT_NE(form_->Inspector(), nullptr) << "I opened no inspector";
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Inspector()));
    ASSERT_TRUE(FocusOnServer(*form_->Inspector()));
    QTest::qWait(1);
  }

  // The sides of the squares read since the calls were last cleared, one per square read.
  std::vector<std::string> SquaresRead() {
    std::vector<std::string> sides;
    for (const std::string& call : source_.Calls)
      if (call.starts_with("pixels ")) sides.push_back(call.substr(call.rfind(' ') + 1));
    return sides;
  }
  std::vector<std::string> SquaresReadOver(int milliseconds) {
    source_.Calls.clear();
    const int ticks = source_.Reads;
    QTest::qWait(milliseconds);
    std::vector<std::string> sides = SquaresRead();
    EXPECT_GT(source_.Reads - ticks, 3);
    EXPECT_EQ(static_cast<int>(sides.size()), source_.Reads - ticks) << "not one square in each tick";
    return sides;
  }
  static bool All(const std::vector<std::string>& sides, const std::string& side) {
    return !sides.empty() && std::all_of(sides.begin(), sides.end(), [&](const std::string& s) { return s == side; });
  }

  QLineEdit* Field(const char* name) { return Inspector().findChild<QLineEdit*>(name); }
};

// Closed, the tick reads as it always did; open, one square in each tick, as wide as the
// magnified view needs at its zoom (or the sample, when wider), and with the loupe open too
// still one, wide enough for both, the loupe shown its middle 15 x 15.
TEST_F(InspectorTest, EachTickReadsOneSquareWideEnoughForWhatIsOpen) {
  QTest::qWait(50);
  source_.Calls.clear();
  QTest::qWait(100);
  EXPECT_TRUE(SquaresRead().empty()) << "a square was read with the inspector closed";

  form_->OpenInspector(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Inspector()));
  EXPECT_FALSE(Inspector().isActiveWindow()) << "opened for the start, it took the keyboard";
  EXPECT_TRUE(All(SquaresReadOver(100), "21x21")) << "168 pixels at 8x take 21 screen pixels";

  form_->OpenLoupe();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Loupe()));
  EXPECT_TRUE(All(SquaresReadOver(100), "21x21"));
  const ScreenRegion loupe = form_->Loupe()->Region();
  EXPECT_EQ(loupe.Size, 15);
  ASSERT_EQ(loupe.Pixels.size(), 225u);
  EXPECT_EQ(loupe.Centre, (TPoint{RestX, RestY}));
  EXPECT_EQ(loupe.Around(-7, -7), Inspector().Region().Around(-7, -7));

  Inspector().SetZoom(32);  // 7 pixels at 32x, less than the loupe's
  EXPECT_TRUE(All(SquaresReadOver(100), "15x15"));
  Inspector().SetSampleSize(31);
  EXPECT_TRUE(All(SquaresReadOver(100), "31x31"));
  Inspector().SetSampleSize(1);
  Inspector().SetZoom(2);
  EXPECT_TRUE(All(SquaresReadOver(100), "85x85"));

  Inspector().close();
  EXPECT_TRUE(All(SquaresReadOver(100), "15x15")) << "the loupe alone reads its own square again";
  form_->Loupe()->close();
  QTest::qWait(30);
  source_.Calls.clear();
  QTest::qWait(100);
  EXPECT_TRUE(SquaresRead().empty());
}

// I alone outside a field opens it, with the keyboard; in a field I is the field's, and Alt+I
// opens it there. Esc closes it alone.
TEST_F(InspectorTest, IOutsideAFieldOrAltIOpensItAndEscClosesItAlone) {
  ASSERT_TRUE(PressKeys("alt+r"));
  ASSERT_TRUE(form_->Edit1->hasFocus());
  ASSERT_TRUE(PressKeys("i"));
  EXPECT_TRUE(form_->Inspector() == nullptr || !form_->Inspector()->isVisible()) << "I in a field opened the inspector";
  ASSERT_TRUE(PressKeys("alt+i"));
  ASSERT_NE(form_->Inspector(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Inspector()));
  EXPECT_EQ(form_->Button1->internalWinId(), 0u) << "opening the inspector made the main window's controls native";
  ASSERT_TRUE(FocusOnServer(*form_->Inspector()));
  // Whether its release reaches a window of ours is up to where the server puts the focus once
  // the inspector is gone: the inspector's going is what tells.
  PressKeys("Escape");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Inspector().isVisible(); }, 5000));
  EXPECT_TRUE(form_->isVisible());
}

// A 5 x 5 square whose mean and median per channel differ: red 24 x 10 and one 255 (mean 19.8,
// median 10), green 0, 10, ..., 240 (both 120), blue 12 x 0 and 13 x 100 (mean 52, median 100).
constexpr int Square = 5;
Rgb SquarePixel(int i) {
  return {static_cast<std::uint8_t>(i == 12 ? 255 : 10), static_cast<std::uint8_t>(i * 10),
          static_cast<std::uint8_t>(i < 12 ? 0 : 100)};
}

TEST_F(InspectorTest, SamplesTheMeanAndMedianOfAPaintedSquareOutlinedWhereItIs) {
  for (int i = 0; i < Square * Square; ++i) {
    const Rgb p = SquarePixel(i);
    Screen().Fill(RestX - 2 + i % Square, RestY - 2 + i / Square, 1, 1, p.red, p.green, p.blue);
  }
  Screen().MovePointer(RestX, RestY);
  OpenFocused();
  EXPECT_EQ(Field("Hex")->text(), "#FF7864") << "a sample of 1 is the pixel itself";
  // Sample: 1, 3, then 5.
  ASSERT_TRUE(PressKeys("alt+s"));
  ASSERT_TRUE(PressKeys("Down"));
  ASSERT_TRUE(PressKeys("Down"));
  ASSERT_EQ(Inspector().SampleSize(), 5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Field("Hex")->text() == "#147834"; }, 1000)) << Field("Hex")->text().toStdString();
  EXPECT_EQ(Field("Sample")->text(), "#147834");
  EXPECT_EQ(Field("Pixel")->text(), "#FF7864") << "the pixel stays the pixel";
  EXPECT_EQ(form_->Edit7->text(), "$006478FF") << "the main window shows the pixel";
  ASSERT_TRUE(PressKeys("alt+t"));
  ASSERT_TRUE(PressKeys("Down"));
  EXPECT_EQ(Inspector().SampleStatistic(), TInspector::Statistic::Median);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Field("Hex")->text() == "#0A7864"; }, 1000)) << Field("Hex")->text().toStdString();
  EXPECT_EQ(Field("RGB")->text(), "rgb(10, 120, 100)");

  // The magnified view as the server shows it: at 8x the 5 x 5 cells from window pixel 64 to
  // 103, ringed on their border in white (the median is dark); inside, the pixels; the centre
  // cell, sampled with its neighbours, carries no ring of its own.
  const QWidget* view = Inspector().findChild<QWidget*>("InspectorLoupe");
  ASSERT_NE(view, nullptr);
  const QPoint at = view->mapToGlobal(QPoint(0, 0));
  std::vector<Rgb> pixels;
  const auto pixel = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * TInspector::LoupeView + static_cast<std::size_t>(x)]; };
  const Rgb white{255, 255, 255};
  const auto ringed = [&] {
    pixels = Screen().Pixels(at.x(), at.y(), TInspector::LoupeView, TInspector::LoupeView);
    for (int i = 64; i <= 103; ++i)
      if (pixel(i, 64) != white || pixel(i, 103) != white || pixel(64, i) != white || pixel(103, i) != white) return false;
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(ringed, 2000)) << "no white ring round the 5 x 5 cells";
  EXPECT_EQ(pixel(63, 80), pixel(60, 80)) << "the ring strays outside the square";
  EXPECT_EQ(pixel(66, 66), SquarePixel(0));
  EXPECT_EQ(pixel(80, 80), SquarePixel(12));
  EXPECT_EQ(pixel(87, 87), SquarePixel(12));
  EXPECT_EQ(pixel(101, 101), SquarePixel(24));
}

// A tick paints the inspector's fields, swatches and magnified view aside and hands the window
// only the pixels that changed: read back from the X server, each must be what the inspector's
// own paint makes of it, after colours that change every field, a few digits, and one pixel of
// the view alone.
TEST_F(InspectorTest, WhatATickPaintsReachesTheScreenAsTheInspectorPaintsIt) {
  OpenFocused();
  std::vector<QWidget*> parts;
  for (QWidget* part : Inspector().findChildren<QWidget*>())
    if (dynamic_cast<PaintsDirectly*>(part) && part->isVisible()) parts.push_back(part);
  ASSERT_GT(parts.size(), 16u);
  struct Step {
    const char* hex;  // what the Hex form then shows
    Rgb pixel;        // painted under the pointer, or beside it
    bool beside;
  };
  const Step steps[] = {{"#123456", {0x12, 0x34, 0x56}, false}, {"#FEDCBA", {0xFE, 0xDC, 0xBA}, false},
                        {"#FEDCBB", {0xFE, 0xDC, 0xBB}, false}, {"#FEDCBB", {0x00, 0xFF, 0x00}, true},
                        {"#018007", {0x01, 0x80, 0x07}, false}};
  for (const Step& step : steps) {
    if (step.beside) {
      Screen().Fill(RestX + 3, RestY - 2, 1, 1, step.pixel.red, step.pixel.green, step.pixel.blue);
      // The Hex form stays as it was: the magnified view shows when the tick has read it.
      auto* view = Inspector().findChild<QWidget*>("InspectorLoupe");
      ASSERT_NE(view, nullptr);
      const QRgb green = qRgb(step.pixel.red, step.pixel.green, step.pixel.blue);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shown.height(); ++y)
              for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == green) return true;
            return false;
          },
          2000))
          << "the magnified view never showed the pixel beside";
    } else {
      PointAtColour(step.pixel.red, step.pixel.green, step.pixel.blue);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inspector().FormText(0) == step.hex; }, 2000))
        << Inspector().FormText(0).toStdString() << " for " << step.hex;
    QTest::qWait(50);
    Screen().Sync();
    const QImage painted = Inspector().grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QWidget* part : parts) {
      const QRect area(part->mapTo(&Inspector(), QPoint()), part->size());
      EXPECT_EQ(DifferingOnScreen(painted, area, Inspector().mapToGlobal(area.topLeft())), 0)
          << part->accessibleName().toStdString() << " at " << step.hex << (step.beside ? ", a pixel beside" : "");
    }
  }
}

// The magnified view as the server shows it is what the inspector's own paint makes of the same
// pixels, at every zoom: where the server enlarges the cells, a scale its transform holds only
// nearly (6, 12, 24) must still put every cell's edge where the paint does. At the screen's
// corner, the pixels beyond it a checker, each pixel near it a colour of its own, a 5 x 5 ring.
TEST_F(InspectorTest, TheMagnifiedViewOnTheScreenIsItsOwnPaintAtEveryZoom) {
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 45; ++x)
      Screen().Fill(x, y, 1, 1, static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), 128);
  Screen().MovePointer(2, 3);
  OpenFocused();
  Inspector().SetSampleSize(5);
  QWidget* view = Inspector().findChild<QWidget*>("InspectorLoupe");
  ASSERT_NE(view, nullptr);
  for (const int zoom : TInspector::Zooms) {
    Inspector().SetZoom(zoom);
    int differ = -1;
    const bool same = QTest::qWaitFor(
        [&] {
          Screen().Sync();
          const QImage painted = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
          // Where the layout puts it, which a native window of its own may not follow.
          differ =
              DifferingOnScreen(painted, view->rect(), Inspector().mapToGlobal(view->mapTo(&Inspector(), QPoint())));
          return Inspector().Region().Size == Inspector().RegionSide() && differ == 0;
        },
        2000);
    EXPECT_TRUE(same) << differ << " pixels differ at " << zoom << "x";
  }
  // Its siblings, the captions and buttons, stay Qt's (the value fields may draw themselves).
  for (const QWidget* part : Inspector().findChildren<QWidget*>()) {
    if (part == view || dynamic_cast<const TEdit*>(part)) continue;
    EXPECT_EQ(part->internalWinId(), 0u) << part->accessibleName().toStdString() << " made native";
  }
}

TEST_F(InspectorTest, ZoomsByKeysAndTheWheelHeldAtEitherEnd) {
  OpenFocused();
  ASSERT_EQ(Inspector().Zoom(), 8);
  ASSERT_TRUE(PressKeys("plus"));
  EXPECT_EQ(Inspector().Zoom(), 12);
  ASSERT_TRUE(PressKeys("minus"));
  ASSERT_TRUE(PressKeys("minus"));
  EXPECT_EQ(Inspector().Zoom(), 6);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(PressKeys("minus"));
  EXPECT_EQ(Inspector().Zoom(), 2);
  EXPECT_EQ(Inspector().findChild<QComboBox*>()->currentText(), "2x");

  // The wheel over the magnified view: up zooms in, down out.
  const QWidget* view = Inspector().findChild<QWidget*>("InspectorLoupe");
  const QPoint centre = view->mapToGlobal(view->rect().center());
  Screen().MovePointer(centre.x(), centre.y());
  const auto wheel = [](const char* button, int times) {
    QProcess xdotool;
    xdotool.start("xdotool", {"click", "--repeat", QString::number(times), "--delay", "30", button});
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
  };
  ASSERT_TRUE(wheel("4", 3));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Inspector().Zoom() == 8; }, 2000)) << Inspector().Zoom();
  ASSERT_TRUE(wheel("4", 6));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Inspector().Zoom() == 32; }, 2000)) << Inspector().Zoom();
  ASSERT_TRUE(wheel("5", 1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Inspector().Zoom() == 24; }, 2000)) << Inspector().Zoom();
  // What is read follows: 168 pixels at 24x take 7 screen pixels, 2 after the first.
  EXPECT_EQ(Inspector().RegionSide(), 7);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Inspector().Region().Size == 7; }, 1000));
}

// The WCAG 2.x ratio (relative luminance: 0x88 is 0.2462, so (1.05) / (0.2962) = 3.545) and
// APCA's Lc as apca-w3 gives them for these pairs (#888 on #fff: 63.06, #fff on #888: -68.54).
struct ContrastCase {
  const char* name;
  Rgb sample;
  const char* reference;
  const char* ratio;
  std::array<const char*, 5> levels;  // AA normal, AA large, AAA normal, AAA large, non-text
  const char* sampleOnReference;
  const char* referenceOnSample;
};
void PrintTo(const ContrastCase& c, std::ostream* out) { *out << c.name; }

class InspectorContrastTest : public InspectorTest, public testing::WithParamInterface<ContrastCase> {};

TEST_P(InspectorContrastTest, ShowsTheRatioItsLevelsAndApcaBothWaysLive) {
  const ContrastCase& c = GetParam();
  PointAtColour(0x3A, 0x6E, 0xA5);
  OpenFocused();
  ASSERT_TRUE(PressKeys("alt+e"));
  ASSERT_TRUE(Inspector().findChild<QLineEdit*>("Reference")->hasFocus());
  ASSERT_TRUE(PressKeys("ctrl+a"));
  QProcess xdotool;
  xdotool.start("xdotool", {"type", "--delay", "20", QString::fromLatin1(c.reference)});
  ASSERT_TRUE(xdotool.waitForFinished(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Inspector().findChild<QLineEdit*>("Reference")->text() == c.reference; }, 2000));
  ASSERT_TRUE(PressKeys("Return"));
  ASSERT_TRUE(Inspector().Reference().has_value()) << Inspector().Message().toStdString();

  // The pointer moves onto the sample: the figures follow.
  PointAtColour(c.sample.red, c.sample.green, c.sample.blue);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Field("WCAG 2 contrast ratio")->text() == c.ratio; }, 2000))
      << Field("WCAG 2 contrast ratio")->text().toStdString();
  const char* names[] = {"AA normal text (4.5:1)", "AA large text (3:1)", "AAA normal text (7:1)",
                         "AAA large text (4.5:1)", "Non-text (3:1)"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Field(names[i])->text(), c.levels[i]) << names[i];
  EXPECT_EQ(Field("APCA, sample text on the reference")->text(), c.sampleOnReference);
  EXPECT_EQ(Field("APCA, reference text on the sample")->text(), c.referenceOnSample);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, InspectorContrastTest,
    testing::Values(
        ContrastCase{"GreyOnWhite", {0x88, 0x88, 0x88}, "#FFFFFF", "3.54:1", {"fail", "pass", "fail", "fail", "pass"},
                     "Lc 63.1", "Lc -68.5"},
        ContrastCase{"BlackOnWhiteShort", {0, 0, 0}, "#fff", "21.00:1", {"pass", "pass", "pass", "pass", "pass"},
                     "Lc 106.0", "Lc -107.9"},
        ContrastCase{"SameColour", {0x33, 0x66, 0x99}, "#336699", "1.00:1", {"fail", "fail", "fail", "fail", "fail"},
                     "Lc 0.0", "Lc 0.0"}),
    [](const testing::TestParamInfo<ContrastCase>& info) { return std::string(info.param.name); });

// R takes the readout's colour; a typed text that is no colour is refused with a word, and
// nothing changes: neither the reference nor the figures.
TEST_F(InspectorTest, TheReferenceFromTheReadoutOrTypedAndATextThatIsNoColourRefused) {
  PointAtColour(0x33, 0x66, 0x99);
  OpenFocused();
  EXPECT_FALSE(Inspector().Reference().has_value());
  ASSERT_TRUE(PressKeys("r"));
  ASSERT_TRUE(Inspector().Reference().has_value());
  EXPECT_EQ(*Inspector().Reference(), (Rgb8{0x33, 0x66, 0x99}));
  EXPECT_EQ(Inspector().findChild<QLineEdit*>("Reference")->text(), "#336699");
  EXPECT_EQ(Inspector().Message(), "Reference #336699, from the readout");
  PointAtColour(0xFF, 0xFF, 0xFF);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Field("WCAG 2 contrast ratio")->text() == "6.00:1"; }, 2000))
      << Field("WCAG 2 contrast ratio")->text().toStdString();

  ASSERT_TRUE(PressKeys("alt+e"));
  ASSERT_TRUE(PressKeys("ctrl+a"));
  QProcess xdotool;
  xdotool.start("xdotool", {"type", "--delay", "20", "#12345"});
  ASSERT_TRUE(xdotool.waitForFinished(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Inspector().findChild<QLineEdit*>("Reference")->text() == "#12345"; }, 2000));
  ASSERT_TRUE(PressKeys("Return"));
  EXPECT_EQ(Inspector().Message(), "\"#12345\" is no colour: write #RRGGBB or #RGB");
  EXPECT_EQ(*Inspector().Reference(), (Rgb8{0x33, 0x66, 0x99}));
  QTest::qWait(50);
  EXPECT_EQ(Field("WCAG 2 contrast ratio")->text(), "6.00:1");
  EXPECT_EQ(Inspector().findChild<QLineEdit*>("Reference")->text(), "#12345") << "the typed text kept, to be mended";
}

}  // namespace
}  // namespace tintscope::test
