// The main window on a real X server: layout, start-up, the keyboard, what a tick repaints,
// and a tick that fails.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include "ReadScreenPixel.h"
#include "UiFixture.h"
#include "WindowDamage.h"

namespace tintscope::test {
namespace {

TEST_F(WindowTest, EveryControlHasItsPlaceSizeParentAndCreationOrder) {
  struct Row {
    QWidget* control;
    QWidget* parent;
    QRect geometry;
  };
  TForm1& f = *form_;
  // In creation order, the group box's children directly after it.
  const std::vector<Row> rows{
      {f.Button1, &f, {220, 105, 75, 25}},  {f.GroupBox1, &f, {5, 5, 296, 91}},
      {f.Label2, f.GroupBox1, {25, 23, 8, 13}}, {f.Label3, f.GroupBox1, {105, 23, 8, 13}},
      {f.Label4, f.GroupBox1, {183, 23, 8, 13}}, {f.Label6, f.GroupBox1, {25, 58, 7, 13}},
      {f.Label7, f.GroupBox1, {105, 58, 7, 13}}, {f.Shape1, f.GroupBox1, {240, 20, 26, 21}},
      {f.Label8, f.GroupBox1, {175, 58, 19, 13}}, {f.Edit1, f.GroupBox1, {40, 20, 26, 21}},
      {f.Edit2, f.GroupBox1, {120, 20, 26, 21}}, {f.Edit3, f.GroupBox1, {200, 20, 27, 21}},
      {f.Edit5, f.GroupBox1, {40, 55, 31, 21}},  {f.Edit6, f.GroupBox1, {120, 55, 31, 21}},
      {f.Edit7, f.GroupBox1, {200, 55, 66, 21}}, {f.Button4, &f, {172, 105, 41, 25}},
      {f.Button2, &f, {10, 105, 76, 25}},        {f.Button3, &f, {95, 105, 66, 25}},
  };
  std::vector<QWidget*> expectedOrder;
  for (const Row& row : rows) {
    EXPECT_EQ(row.control->parentWidget(), row.parent) << row.control->metaObject()->className();
    EXPECT_EQ(row.control->geometry(), row.geometry) << row.control->accessibleName().toStdString();
    expectedOrder.push_back(row.control);
  }
  // Qt keeps children in the order they were made.
  std::vector<QWidget*> createdOrder;
  for (QWidget* child : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    createdOrder.push_back(child);
    if (child == f.GroupBox1)
      for (QWidget* inner : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) createdOrder.push_back(inner);
  }
  EXPECT_EQ(createdOrder, expectedOrder);

  EXPECT_EQ(f.Button1->Caption(), "&Close");
  EXPECT_EQ(f.GroupBox1->title(), " Result ");
  EXPECT_EQ(f.Button4->Caption(), "&About");
  EXPECT_EQ(f.Button2->Caption(), "&Pause");
  EXPECT_EQ(f.Button3->Caption(), "&Set refresh");
  for (TEdit* edit : {f.Edit1, f.Edit2, f.Edit3, f.Edit5, f.Edit6, f.Edit7}) EXPECT_TRUE(edit->isReadOnly());
  const QStringList names{f.Edit1->accessibleName(), f.Edit2->accessibleName(), f.Edit3->accessibleName(),
                          f.Edit5->accessibleName(), f.Edit6->accessibleName(), f.Edit7->accessibleName()};
  EXPECT_EQ(names, QStringList({"Red", "Green", "Blue", "X", "Y", "Hex"}));
}

TEST_F(WindowTest, WindowIsFixedAtItsPlaceWithNoMaximise) {
  EXPECT_EQ(form_->windowTitle(), "Tintscope v1.0");
  EXPECT_EQ(form_->geometry(), QRect(327, 107, 305, 135));  // no window manager: no frame
  EXPECT_EQ(form_->minimumSize(), QSize(305, 135));
  EXPECT_EQ(form_->maximumSize(), QSize(305, 135));
  const Qt::WindowFlags flags = form_->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form_->palette().color(QPalette::Window), form_->palette().color(QPalette::Button));
}

TEST_F(WindowTest, TheWidestTextsFitTheirFieldsWhole) {
  const std::pair<TEdit*, const char*> widest[] = {
      {form_->Edit1, "255"},       {form_->Edit2, "255"},       {form_->Edit3, "255"},
      {form_->Edit5, "1920"},      {form_->Edit6, "1080"},      {form_->Edit7, "$00DDDDDD"},
      {form_->Edit7, "$00BADCFE"}, {form_->Edit7, "clFuchsia"}, {form_->Edit7, "$FFFFFFFF"},
  };
  for (const auto& [field, text] : widest) {
    field->SetText(text);
    field->setCursorPosition(static_cast<int>(std::strlen(text)));
    // Not scrolled: the text still begins at the left and ends inside the field.
    EXPECT_LE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), field->contentsRect().right()) << text;
    field->setCursorPosition(0);
    EXPECT_LE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), field->contentsRect().left() + 4) << text;
  }
}

TEST(StartUpTest, FieldsShowThePixelUnderThePointerBeforeAnyTimerTick) {
  Screen().Fill(0, 0, Screen().Width(), Screen().Height(), 0, 0, 0);
  Screen().Fill(700, 600, 3, 3, 0xFF, 0x80, 0x00);
  Screen().MovePointer(701, 601);
  TestSource source;
  TForm1 form(source);  // no event has been processed yet
  EXPECT_EQ(source.Reads, 1);
  EXPECT_EQ(form.Shape1->BrushColor(), 0x000080FF);
  const QStringList shown{form.Edit1->Text(), form.Edit2->Text(), form.Edit3->Text(),
                          form.Edit5->Text(), form.Edit6->Text(), form.Edit7->Text()};
  EXPECT_EQ(shown, QStringList({"255", "128", "0", "701", "601", "$000080FF"}));
  EXPECT_TRUE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 10u);
  EXPECT_TRUE(form.Timer1->Ticking());
}

TEST(StartUpTest, AFailedFirstReadOpensWithEmptyFieldsAndAWhiteSwatchUntilAGoodTick) {
  TestSource source;
  source.NoContext = true;
  TForm1 form(source);
  EXPECT_EQ(form.Shape1->BrushColor(), 0x00FFFFFF);
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_TRUE(form.Edit7->text().isEmpty());
  source.NoContext = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Edit7->text().isEmpty(); }, 3000));
}

// Nothing drawn on the window is missed: the X server reports every drawing that reaches it,
// whichever way the program drew.
TEST_F(WindowTest, ASteadyPixelRepaintsNothingAndKeepsASelection) {
  PointAtColour(0x11, 0x22, 0x33);
  ASSERT_TRUE(WaitForHex("$00332211"));
  QTest::qWait(100);  // let the last change paint

  TForm1& f = *form_;
  WindowDamage drawn(Server().DisplayName(), static_cast<std::uint32_t>(f.winId()));
  const int readsBefore = source_.Reads;
  QTest::qWait(300);
  EXPECT_GE(source_.Reads - readsBefore, 10);  // it went on ticking
  EXPECT_EQ(drawn.Take(), 0);

  f.Edit7->setFocus();
  f.Edit7->setSelection(1, 4);
  QTest::qWait(200);
  EXPECT_EQ(f.Edit7->selectedText(), "0033");
}

TEST_F(WindowTest, ASwatchChangeRepaintsTheSwatch) {
  PointAtColour(0xFF, 0, 0);
  ASSERT_TRUE(WaitForHex("clRed"));
  PointAtColour(0, 0, 0xFF);
  ASSERT_TRUE(WaitForHex("clBlue"));
  // The swatch as the screen shows it (the fields change too, so a drawing on the window alone
  // would not tell).
  const TShape& shape = *form_->Shape1;
  const QPoint at = shape.mapToGlobal(QPoint());
  const int width = shape.width();
  std::vector<Rgb> swatch;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        swatch = Screen().Pixels(at.x(), at.y(), width, shape.height());
        return swatch[static_cast<std::size_t>(5 * width + 5)] == Rgb{0, 0, 0xFF};  // fill
      },
      1000));
  EXPECT_EQ(swatch.front(), (Rgb{0, 0, 0}));  // outline
  EXPECT_EQ(swatch.back(), (Rgb{0, 0, 0}));
}

TEST_F(WindowTest, ATickWithNoContextIsDiscardedSilentlyAndTheNextGoodTickFills) {
  int discarded = 0;
  form_->Events1->OnException = [&](const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const ScreenReadError&) {
      ++discarded;
    }
  };
  PointAtColour(0, 0xFF, 0);
  ASSERT_TRUE(WaitForHex("clLime"));

  source_.NoContext = true;
  PointAtColour(0xFF, 0xFF, 0);
  QTest::qWait(200);
  EXPECT_GE(discarded, 5);
  EXPECT_EQ(form_->Edit7->text(), "clLime");
  EXPECT_EQ(form_->Edit2->text(), "255");
  EXPECT_TRUE(form_->Timer1->Ticking());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no message

  source_.NoContext = false;
  EXPECT_TRUE(WaitForHex("clYellow"));
}

TEST_F(WindowTest, ThePointerOverTheWindowReadsTheWindowsOwnPixels) {
  Screen().MovePointer(327 + 2, 107 + 100);  // window background, left of Pause
  const QColor face = form_->palette().color(QPalette::Window);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return form_->Edit1->text() == QString::number(face.red()) &&
               form_->Edit2->text() == QString::number(face.green()) &&
               form_->Edit3->text() == QString::number(face.blue());
      },
      3000));
}

}  // namespace
}  // namespace tintscope::test
