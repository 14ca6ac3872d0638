// Pause/Start, Set refresh, About and Close, through the window's buttons, with the dialogs
// answered from inside their own loops.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "UiFixture.h"

namespace tintscope::test {
namespace {

class CommandsTest : public WindowTest {
 protected:
  // Clicks Set refresh and answers the input box: types text and chooses OK, or chooses
  // Cancel when there is none. Returns the text the box opened with.
  QString SetRefresh(std::optional<QString> typed) {
    QString initial;
    DialogAnswerer answerer([&](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>();
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      initial = edit->text();
      if (typed) edit->setText(*typed);
      buttons->button(typed ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
      return true;
    });
    form_->Button3->click();
    EXPECT_EQ(answerer.Opened, 1);
    return initial;
  }

  enum class State { Running, Paused, StoppedByInterval };

  void ExpectState(State state, std::uint32_t interval) {
    TTimer& timer = *form_->Timer1;
    EXPECT_EQ(timer.Interval(), interval);
    EXPECT_EQ(timer.Enabled(), state != State::Paused);
    EXPECT_EQ(form_->Button2->Caption(), state == State::Paused ? "&Start" : "&Pause");
    EXPECT_EQ(timer.Ticking(), state == State::Running);
    if (state == State::Running) {
      EXPECT_GT(timer.RemainingTime(), -1);
      EXPECT_LE(timer.RemainingTime(), static_cast<int>(interval));
    }
    if (state == State::Running && interval <= 50) {
      const int before = source_.Reads;
      EXPECT_TRUE(QTest::qWaitFor([&] { return source_.Reads >= before + 3; }, 2000)) << "no ticks";
    } else if (state != State::Running) {
      const int before = source_.Reads;
      QTest::qWait(150);
      EXPECT_EQ(source_.Reads, before) << "ticks arrived";
    }
  }

  // From now on, keeps the messages of the errors the hook discards in discarded_.
  void CollectDiscardedErrors() {
    auto errors = std::make_shared<QStringList>();
    form_->Events1->OnException = [errors](const std::exception_ptr& error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        errors->append(e.what());
      }
    };
    discarded_ = errors;
  }
  std::shared_ptr<QStringList> discarded_;
};

TEST_F(CommandsTest, PauseStartAndSetRefreshMoveBetweenTheStates) {
  ExpectState(State::Running, 10);
  form_->Button2->click();
  ExpectState(State::Paused, 10);
  // While paused, Set refresh records the interval; it applies on resuming.
  EXPECT_EQ(SetRefresh("500"), "10");
  ExpectState(State::Paused, 500);
  form_->Button2->click();
  ExpectState(State::Running, 500);
  EXPECT_GT(form_->Timer1->RemainingTime(), 300);  // the first tick a full interval after Start
  SetRefresh("10");
  ExpectState(State::Running, 10);
  SetRefresh("0");
  ExpectState(State::StoppedByInterval, 0);
  form_->Button2->click();
  ExpectState(State::Paused, 0);
  form_->Button2->click();
  ExpectState(State::StoppedByInterval, 0);
  SetRefresh("20");
  ExpectState(State::Running, 20);
}

TEST_F(CommandsTest, SetRefreshReadsTheTextOrKeepsTheInterval) {
  struct Case {
    const char* typed;
    std::uint32_t interval;
  };
  const Case cases[] = {
      {" 250", 250},        {"$64", 100},          {"x64", 100},         {"0x64", 100},   {"0X64", 100},
      {"-$64", 1000},       {"abc", 1000},         {"", 1000},           {"12a", 1000},   {"1 2", 1000},
      {"10 ", 1000},        {"2147483648", 1000},  {"4294967295", 1000}, {"+", 1000},     {"$FFFFFFFF", 4294967295u},
      {"-1", 4294967295u},  {"2147483647", 2147483647u},                 {"+7", 7},       {"-2147483648", 2147483648u},
      {"Ω", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form_->Timer1->SetInterval(1000);
    SetRefresh(QString::fromUtf8(c.typed));
    EXPECT_EQ(form_->Timer1->Interval(), c.interval);
  }
}

TEST_F(CommandsTest, MinusOneIsTheLongestIntervalAndShowsAsUnsigned) {
  SetRefresh("-1");
  EXPECT_EQ(form_->Timer1->Interval(), 4294967295u);
  EXPECT_TRUE(form_->Timer1->Ticking());  // at the longest interval the platform takes
  EXPECT_GT(form_->Timer1->RemainingTime(), 2'000'000'000);
  EXPECT_EQ(SetRefresh(std::nullopt), "4294967295");
}

TEST_F(CommandsTest, TheSameIntervalDoesNotRestartTheTimerAndANewOneDoes) {
  SetRefresh("1000");
  QElapsedTimer clock;
  clock.start();
  QTest::qWait(300);
  for (const std::optional<QString>& answer : {std::optional<QString>(" 1000"), std::optional<QString>("1000"),
                                               std::optional<QString>("abc"), std::optional<QString>()}) {
    SetRefresh(answer);
    EXPECT_EQ(form_->Timer1->Interval(), 1000u);
    // Not restarted: the ticks still fall a whole number of intervals after the first change.
    // (On a slow run, as under the sanitizers, the four answers take longer than one interval.)
    const qint64 phase = (form_->Timer1->RemainingTime() + clock.elapsed()) % 1000;
    EXPECT_TRUE(phase <= 100 || phase >= 900) << "next tick " << form_->Timer1->RemainingTime() << " ms after "
                                              << clock.elapsed() << " ms";
  }
  SetRefresh("2000");
  EXPECT_GT(form_->Timer1->RemainingTime(), 1500);
}

TEST_F(CommandsTest, ARefusedStartOnResumeLeavesTheStatesOfTheRules) {
  CollectDiscardedErrors();
  form_->Timer1->RefuseStartsForTesting(true);
  form_->Button2->click();  // pausing starts nothing, so nothing to refuse
  ExpectState(State::Paused, 10);
  EXPECT_TRUE(discarded_->isEmpty());

  form_->Button2->click();  // refused: enabled, no ticks, caption unchanged
  EXPECT_EQ(*discarded_, QStringList{"Not enough timers available"});
  EXPECT_TRUE(form_->Timer1->Enabled());
  EXPECT_FALSE(form_->Timer1->Ticking());
  EXPECT_EQ(form_->Button2->Caption(), "&Start");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no message

  form_->Button2->click();  // disables, as the timer reads enabled
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_EQ(form_->Button2->Caption(), "&Start");

  form_->Timer1->RefuseStartsForTesting(false);
  form_->Button2->click();  // and the one after tries again
  ExpectState(State::Running, 10);
}

TEST_F(CommandsTest, ARefusedStartOnSetRefreshKeepsTheNewInterval) {
  CollectDiscardedErrors();
  form_->Timer1->RefuseStartsForTesting(true);
  SetRefresh("250");
  EXPECT_EQ(*discarded_, QStringList{"Not enough timers available"});
  EXPECT_EQ(form_->Timer1->Interval(), 250u);
  EXPECT_TRUE(form_->Timer1->Enabled());
  EXPECT_FALSE(form_->Timer1->Ticking());
  EXPECT_EQ(form_->Button2->Caption(), "&Pause");
}

TEST_F(CommandsTest, TheInputBoxOpensCentredWithItsTextsAndTheCurrentIntervalSelected) {
  QString title, prompt, selected;
  int maxLength = 0;
  QPoint centre;
  DialogAnswerer answerer([&](QWidget* dialog) {
    title = dialog->windowTitle();
    prompt = dialog->findChild<QLabel*>()->text();
    auto* edit = dialog->findChild<QLineEdit*>();
    selected = edit->selectedText();
    maxLength = edit->maxLength();
    centre = dialog->frameGeometry().center();
    return CloseAtOnce(dialog);
  });
  form_->Button3->click();
  EXPECT_EQ(title, "Tintscope v1.0");
  EXPECT_EQ(prompt, "Enter new refresh rate (ms):");
  EXPECT_EQ(selected, "10");
  EXPECT_EQ(maxLength, 255);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
  EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
  EXPECT_EQ(form_->Timer1->Interval(), 10u);  // closing the box is Cancel
}

TEST_F(CommandsTest, TheInputBoxTakesAtMost255Characters) {
  DialogAnswerer answerer([&](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    edit->clear();
    QTest::keyClicks(edit, QString(300, QLatin1Char('0')) + "7");
    EXPECT_EQ(edit->text().size(), 255);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return true;
  });
  form_->Button3->click();
  EXPECT_EQ(form_->Timer1->Interval(), 0u);  // 255 zeros; the 7 did not fit
}

TEST_F(CommandsTest, EscClosesTheInputBoxAsCancel) {
  bool pressed = false;
  DialogAnswerer answerer([&](QWidget* dialog) {
    if (!pressed && dialog->isActiveWindow()) {
      dialog->findChild<QLineEdit*>()->setText("500");
      QProcess::startDetached("xdotool", {"key", "Escape"});
      pressed = true;
    }
    return false;  // the key closes it
  });
  form_->Button3->click();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(form_->Timer1->Interval(), 10u);
  EXPECT_TRUE(form_->Timer1->Ticking());
}

TEST_F(CommandsTest, TicksGoOnWhileEachDialogIsOpen) {
  for (TButton* button : {form_->Button3, form_->Button4}) {
    PointAtColour(0xFF, 0, 0);
    ASSERT_TRUE(WaitForHex("clRed"));
    bool changed = false;
    DialogAnswerer answerer([&](QWidget* dialog) {
      // The readout follows the pointer behind the dialog.
      if (form_->Edit7->text() == "clRed") {
        PointAtColour(0, 0xFF, 0);
        return false;
      }
      changed = form_->Edit7->text() == "clLime";
      if (!changed) return false;
      return CloseAtOnce(dialog);
    });
    button->click();
    EXPECT_TRUE(changed) << button->objectName().toStdString();
  }
}

TEST_F(CommandsTest, AboutIsAnInformationMessageOfThreeLinesWithOneOkButton) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  qsizetype buttons = 0;
  QPoint centre;
  DialogAnswerer answerer([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) return CloseAtOnce(dialog);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->buttons().size();
    centre = box->frameGeometry().center();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  form_->Button4->click();
  EXPECT_EQ(title, "Information");
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(buttons, 1);
  EXPECT_LE((centre - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength(), 4);
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("Programmer: "));
  EXPECT_TRUE(lines[1].startsWith("Country: "));
  EXPECT_TRUE(lines[2].startsWith("E-mail: "));
  EXPECT_TRUE(form_->Timer1->Ticking());
  EXPECT_EQ(form_->Button2->Caption(), "&Pause");
}

TEST_F(CommandsTest, CloseClosesTheWindow) {
  form_->Button1->click();
  EXPECT_FALSE(form_->isVisible());
}

}  // namespace
}  // namespace tintscope::test
