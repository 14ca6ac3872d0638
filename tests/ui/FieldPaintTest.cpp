// A field paints exactly what Qt's line edit paints: its panel drawn once and copied, its text
// laid out once and drawn from there, against a plain QLineEdit set up as the fields were
// before either (the application's style, Qt filling the background), in the same window.
// Likewise the group box's frame, read by the window's style, against Qt's own group box.

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"

namespace tintscope::test {
namespace {

std::unique_ptr<QLineEdit> PlainLike(const TEdit& field) {
  auto plain = std::make_unique<QLineEdit>(field.parentWidget());
  plain->setReadOnly(true);
  plain->setTextMargins(0, 0, 0, 0);
  plain->setFont(field.font());
  plain->setBackgroundRole(QPalette::Window);
  plain->setAutoFillBackground(true);
  plain->setGeometry(field.geometry());
  plain->show();
  return plain;
}

TEST_F(WindowTest, FieldsPaintAsQtsLineEditDoes) {
  form_->Timer1->SetEnabled(false);  // nothing else writes the fields meanwhile
  struct Case {
    const char* text;
    bool focused;
    int selectFrom, selectLength;  // no selection when selectLength is 0
  };
  const Case cases[] = {
      {"0", false, 0, 0},          {"7", true, 0, 0},           {"128", false, 0, 0},
      {"255", true, 0, 0},         {"1920", false, 0, 0},       {"-35", false, 0, 0},
      {"$00BADCFE", false, 0, 0},  {"clFuchsia", true, 0, 0},   {"clWhite", false, 0, 0},
      {"$FFFFFFFF", false, 0, 0},  {"", false, 0, 0},           {"", true, 0, 0},
      {"255", true, 1, 2},         {"$00332211", true, 1, 4},   {"1234567890123", false, 0, 0},
      {"1234567890123", true, 3, 5},
      {"iiiiiiiiiiiii", false, 0, 0},  // more glyphs than a field keeps in short, narrow enough to fit
      // Selected to its end, a long text scrolls; the line edit keeps its scroll, and the next
      // text too wide for the field shows scrolled although its caret is at the start.
      {"1234567890123456789012345", true, 0, 25}, {"1234567890123", false, 0, 0},
      {"12", false, 0, 0},  {"1234567890123", false, 0, 0},  // a text that fits ends the scroll
  };
  for (TEdit* field : {form_->Edit1, form_->Edit5, form_->Edit7}) {
    const auto plain = PlainLike(*field);
    for (const Case& c : cases) {
      // The field is given its text as a tick gives it.
      const auto shown = [&](QLineEdit& edit) {
        if (&edit == field) {
          field->SetText(c.text);
        } else {
          edit.setText(c.text);
          edit.setCursorPosition(0);
        }
        if (c.focused) {
          edit.setFocus();
          EXPECT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }, 1000));
        } else {
          form_->GroupBox1->setFocus();
        }
        if (c.selectLength > 0) edit.setSelection(c.selectFrom, c.selectLength);
        return edit.grab().toImage();
      };
      const QImage expected = shown(*plain);
      EXPECT_EQ(shown(*field), expected) << field->objectName().toStdString() << " \"" << c.text << "\""
                                         << (c.focused ? " focused" : "") << (c.selectLength ? " selected" : "");
    }
  }
}

// A text kept through a change of font is laid out again in the new font, not drawn with the
// glyphs of the old one.
TEST_F(WindowTest, AFieldKeepingItsTextThroughANewFontPaintsItInTheNewFont) {
  form_->Timer1->SetEnabled(false);
  form_->GroupBox1->setFocus();
  TEdit* field = form_->Edit1;
  for (const char* text : {"0", "12", "28", "128"}) {
    field->SetText(text);
    field->grab();
  }
  const auto plain = PlainLike(*field);
  plain->setText("128");
  plain->setCursorPosition(0);
  QFont bold = field->font();
  bold.setBold(true);
  field->setFont(bold);
  plain->setFont(bold);
  EXPECT_EQ(field->grab().toImage(), plain->grab().toImage());
}

// Past the texts a field keeps laid out, the oldest go and come back laid out afresh: each text,
// the first ones shown and the latest, paints as Qt's line edit paints it.
TEST_F(WindowTest, AFieldShowingMoreTextsThanItKeepsPaintsEachAsQtsLineEditDoes) {
  form_->Timer1->SetEnabled(false);
  form_->GroupBox1->setFocus();
  TEdit* field = form_->Edit1;
  const auto plain = PlainLike(*field);
  constexpr int Shown = TEdit::MaxLaidOut + 100;
  for (int value = 0; value < Shown; ++value) {
    field->SetText(QString::number(value));
    field->grab();
  }
  for (const int value : {0, 1, 99, 100, 1234, Shown - 100, Shown - 1, 0}) {
    const QString text = QString::number(value);
    field->SetText(text);
    plain->setText(text);
    plain->setCursorPosition(0);
    EXPECT_EQ(field->grab().toImage(), plain->grab().toImage()) << value;
  }
}

// What a field shows is painted at once; the line edit's own text, which screen readers,
// selection and copying read, follows once the value shows again, and at once when the field
// is used or focused.
TEST_F(WindowTest, AFieldsOwnTextFollowsWhatItShows) {
  form_->Timer1->SetEnabled(false);
  TEdit* field = form_->Edit5;
  form_->GroupBox1->setFocus();
  field->SetText("123");
  EXPECT_EQ(field->Text(), "123");
  for (int tick = 0; tick < 5; ++tick) EXPECT_TRUE(field->Shows(QLatin1StringView("123")));
  EXPECT_EQ(field->text(), "123") << "the same value held for a few ticks";

  field->SetText("456");
  EXPECT_FALSE(field->Shows(QLatin1StringView("123")));
  QTest::mouseClick(field, Qt::LeftButton);
  EXPECT_EQ(field->text(), "456") << "clicked";
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 1000));
  field->SetText("789");
  EXPECT_EQ(field->text(), "789") << "focused";
  EXPECT_EQ(field->cursorPosition(), 0);
}

bool HasColouredPixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return true;
    }
  return false;
}

// A tick paints the fields and the swatch itself, straight into the window's backing store, and
// sends them to the screen: read back from the X server, they must be what the window's own
// paint makes of them. The last colour changes one digit of two fields. Run twice: with the
// desktop's text in grey, and (SubpixelText) in colour.
TEST_F(WindowTest, WhatATickPaintsReachesTheScreenAsTheWindowPaintsIt) {
  struct Colour {
    std::uint8_t r, g, b;
  };
  for (const Colour c : {Colour{0x12, 0x34, 0x56}, Colour{0xFE, 0xDC, 0xBA}, Colour{0x01, 0x80, 0x07},
                         Colour{0x01, 0x80, 0x08}}) {
    PointAtColour(c.r, c.g, c.b);
    const QString hex = QStringLiteral("$00%1%2%3")
                            .arg(c.b, 2, 16, QLatin1Char('0'))
                            .arg(c.g, 2, 16, QLatin1Char('0'))
                            .arg(c.r, 2, 16, QLatin1Char('0'))
                            .toUpper();
    ASSERT_TRUE(WaitForHex(hex)) << hex.toStdString();
    Screen().Sync();
    const QImage painted = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* part : std::initializer_list<QWidget*>{form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit6,
                                                         form_->Edit5, form_->Edit7, form_->Shape1}) {
      const QRect area(part->mapTo(form_.get(), QPoint()), part->size());
      EXPECT_EQ(DifferingOnScreen(painted, area, form_->mapToGlobal(area.topLeft())), 0)
          << part->accessibleName().toStdString() << " at " << hex.toStdString();
    }
  }
  // The text was drawn with the antialiasing this run asked for (black on grey has no colour).
  EXPECT_EQ(HasColouredPixels(form_->Edit7->grab().toImage()), qEnvironmentVariableIsSet("TINTSCOPE_TEST_SUBPIXEL_TEXT"));
}

// A field partly covered by another widget is left to Qt, which paints only what shows of it.
TEST_F(WindowTest, ATickDoesNotPaintOverWhatCoversAField) {
  TEdit& field = *form_->Edit7;
  QWidget cover(field.parentWidget());
  cover.setAutoFillBackground(true);
  cover.setPalette(QPalette(QColor(0, 0xC0, 0)));
  cover.setGeometry(field.x() + 2, field.y() + 2, field.width() / 2, field.height() - 4);
  cover.show();
  cover.raise();
  PointAtColour(0x12, 0x34, 0x56);
  ASSERT_TRUE(WaitForHex("$00563412"));
  PointAtColour(0xFE, 0xDC, 0xBA);
  ASSERT_TRUE(WaitForHex("$00BADCFE"));
  Screen().Sync();
  const QPoint onScreen = cover.mapToGlobal(QPoint());
  for (const Rgb pixel : Screen().Pixels(onScreen.x(), onScreen.y(), cover.width(), cover.height()))
    ASSERT_EQ(pixel, (Rgb{0, 0xC0, 0}));
}

TEST_F(WindowTest, TheGroupBoxFramePaintsAsQtsGroupBoxDoes) {
  ASSERT_EQ(QApplication::style()->name().toLower(), "fusion") << "the frame is the window style's own elsewhere";
  for (const char* title : {"Result", ""}) {  // Fusion places the frame higher without a title
    TGroupBox box(form_.get(), title);
    QGroupBox plain(title, form_.get());
    for (QGroupBox* b : {static_cast<QGroupBox*>(&box), &plain}) {
      b->setGeometry(5, 5, 180, 90);
      b->show();
    }
    EXPECT_EQ(box.grab().toImage(), plain.grab().toImage()) << "titled \"" << title << "\"";
  }
}

// A focused field with a text wider than itself: End moves the caret to the end with nothing
// selected, and the field scrolls there as Qt's line edit does.
TEST_F(WindowTest, AWideTextScrollsToTheCaretMovedToItsEnd) {
  form_->Timer1->SetEnabled(false);
  TEdit* field = form_->Edit7;
  const auto plain = PlainLike(*field);
  const QString text = "1234567890123456789012345";
  plain->setText(text);
  plain->setCursorPosition(0);
  plain->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return plain->hasFocus(); }, 1000));
  plain->setCursorPosition(static_cast<int>(text.size()));
  const QImage expected = plain->grab().toImage();
  field->SetText(text);
  field->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 1000));
  field->grab();
  ASSERT_TRUE(PressKeys("End"));
  EXPECT_EQ(field->cursorPosition(), text.size());
  EXPECT_EQ(field->grab().toImage(), expected);
}

}  // namespace
}  // namespace tintscope::test
