// The window's keyboard rules, with real key events through the X server.

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace tintscope::test {
namespace {

struct KeyCase {
  const char* name;
  bool paused;
  const char* focus;  // the control holding the focus before the keys
  const char* keys;   // xdotool's names
  // What follows:
  const char* focusAfter;  // "" when the window was closed
  const char* caption;     // Button2's
  const char* dialog;      // the dialog that opened, or ""
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const KeyCase KeyCases[] = {
    // Letters alone while the focus is not in a field; labels focus their fields.
    {"R_AtOpening", false, "GroupBox1", "r", "Edit1", "&Pause", ""},
    {"G_AtOpening", false, "GroupBox1", "g", "Edit2", "&Pause", ""},
    {"B_AtOpening", false, "GroupBox1", "b", "Edit3", "&Pause", ""},
    {"X_AtOpening", false, "GroupBox1", "x", "Edit5", "&Pause", ""},
    {"Y_AtOpening", false, "GroupBox1", "y", "Edit6", "&Pause", ""},
    {"ShiftY_AtOpening", false, "GroupBox1", "shift+y", "Edit6", "&Pause", ""},
    {"H_FocusesNothing", false, "GroupBox1", "h", "GroupBox1", "&Pause", ""},
    {"AltH_FocusesNothing", false, "Edit3", "alt+h", "Edit3", "&Pause", ""},
    {"AltR_FromAField", false, "Edit3", "alt+r", "Edit1", "&Pause", ""},
    {"C_AtOpeningCloses", false, "GroupBox1", "c", "", "&Pause", ""},
    {"C_InAFieldIsIgnored", false, "Edit1", "c", "Edit1", "&Pause", ""},
    {"AltC_InAFieldCloses", false, "Edit1", "alt+c", "", "&Pause", ""},
    {"CtrlC_InAFieldCopies", false, "Edit1", "ctrl+c", "Edit1", "&Pause", ""},
    {"P_Pauses", false, "GroupBox1", "p", "GroupBox1", "&Start", ""},
    {"P_OnAButtonPauses", false, "Button3", "p", "Button3", "&Start", ""},
    {"P_WhilePausedDoesNothing", true, "GroupBox1", "p", "GroupBox1", "&Start", ""},
    {"CtrlP_DoesNothing", false, "GroupBox1", "ctrl+p", "GroupBox1", "&Pause", ""},
    // S is Start while paused (Button2 is asked first), else Set refresh.
    {"S_WhileRunningSetsRefresh", false, "GroupBox1", "s", "GroupBox1", "&Pause", "InputBox"},
    {"S_WhilePausedStarts", true, "GroupBox1", "s", "GroupBox1", "&Pause", ""},
    {"AltS_WhileRunningSetsRefresh", false, "Edit1", "alt+s", "Edit1", "&Pause", "InputBox"},
    {"AltS_WhilePausedStarts", true, "Edit1", "alt+s", "Edit1", "&Pause", ""},
    {"A_OpensAbout", false, "GroupBox1", "a", "GroupBox1", "&Pause", "MessageDialog"},
    // Enter: the focused push button, else Pause/Start. Esc: Close.
    {"Enter_AtOpeningPauses", false, "GroupBox1", "Return", "GroupBox1", "&Start", ""},
    {"Enter_InAFieldPauses", false, "Edit1", "Return", "Edit1", "&Start", ""},
    {"KeypadEnter_Pauses", false, "Edit1", "KP_Enter", "Edit1", "&Start", ""},
    {"Enter_WhilePausedStarts", true, "Edit7", "Return", "Edit7", "&Pause", ""},
    {"Enter_OnAFocusedButtonClicksIt", false, "Button4", "Return", "Button4", "&Pause", "MessageDialog"},
    {"ShiftEnter_DoesNothing", false, "Edit1", "shift+Return", "Edit1", "&Pause", ""},
    {"CtrlEnter_DoesNothing", false, "Edit1", "ctrl+Return", "Edit1", "&Pause", ""},
    {"AltEnter_DoesNothing", false, "Edit1", "alt+Return", "Edit1", "&Pause", ""},
    {"Esc_Closes", false, "Edit2", "Escape", "", "&Pause", ""},
    {"ShiftEsc_DoesNothing", false, "Edit2", "shift+Escape", "Edit2", "&Pause", ""},
};

class KeyboardTest : public WindowTest, public testing::WithParamInterface<KeyCase> {};

QWidget* Named(TForm1& form, const char* name) {
  return name == QStringLiteral("Form1") ? &form : form.findChild<QWidget*>(name);
}

TEST_P(KeyboardTest, KeyHasItsEffect) {
  const KeyCase& c = GetParam();
  if (c.paused) form_->Button2->click();
  QWidget* start = Named(*form_, c.focus);
  ASSERT_NE(start, nullptr);
  start->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }, 2000));

  DialogAnswerer answerer(CloseAtOnce);
  const bool delivered = PressKeys(c.keys);
  if (*c.dialog) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.Opened > 0; }, 2000));
  } else {
    QTest::qWait(50);
  }

  EXPECT_EQ(answerer.Opened > 0 ? answerer.LastName.toStdString() : std::string(), c.dialog);
  EXPECT_EQ(form_->Button2->Caption().toStdString(), c.caption);
  if (*c.focusAfter) {
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(form_->isVisible()) << "the window closed";
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string("(none)"), c.focusAfter);
  } else {
    EXPECT_FALSE(form_->isVisible()) << "the window did not close";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardTest, testing::ValuesIn(KeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(WindowTest, TabWalksTheFieldsThenTheButtonsAndWraps) {
  QStringList visited;
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(PressKeys("Tab"));
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited, QStringList({"Edit1", "Edit2", "Edit3", "Edit5", "Edit6", "Edit7", "Button2", "Button3",
                                  "Button4", "Button1", "Edit1"}));
  ASSERT_TRUE(PressKeys("shift+Tab"));
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "Button1");
}

TEST_F(WindowTest, TheGroupBoxHoldsTheFocusAtOpening) {
  EXPECT_EQ(QApplication::focusWidget(), form_->GroupBox1);
  EXPECT_EQ(form_->GroupBox1->focusPolicy(), Qt::NoFocus);  // no Tab stop
}

TEST_F(WindowTest, TypingIntoAFieldChangesNothingAndItsTextCanBeCopied) {
  PointAtColour(0x12, 0x34, 0x56);
  ASSERT_TRUE(WaitForHex("$00563412"));
  form_->Button2->click();  // paused, so the texts stay put
  // Typed text, Delete and BackSpace with the caret at either end or over a selection, and a
  // paste of text that is on the clipboard, by both paste keys.
  const char* const edits[] = {"1",      "Home",   "Delete", "End",    "BackSpace",    "ctrl+a", "Delete",
                               "ctrl+a", "1",      "ctrl+a", "ctrl+v", "shift+Insert", "ctrl+x", "space"};
  for (TEdit* field : {form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit5, form_->Edit6, form_->Edit7}) {
    SCOPED_TRACE(field->objectName().toStdString());
    const QString shown = field->text();
    ASSERT_FALSE(shown.isEmpty());
    QGuiApplication::clipboard()->setText("777");
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 2000));
    for (const char* keys : edits) ASSERT_TRUE(PressKeys(keys)) << keys;
    EXPECT_EQ(field->text().toStdString(), shown.toStdString());

    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(PressKeys("ctrl+a"));
    ASSERT_TRUE(PressKeys("ctrl+c"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == shown; }, 2000));
  }
  EXPECT_EQ(form_->Edit7->text(), "$00563412");
}

}  // namespace
}  // namespace tintscope::test
