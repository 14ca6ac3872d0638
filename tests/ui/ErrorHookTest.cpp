// The error hook's handlers: every live component hears an error once, and a handler may
// destroy components, its own included, without the hook calling into a destroyed one (the
// sanitizer run sees any such call). What it swallows it says only to whoever asked.

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ErrorHook.h"

namespace tintscope {
namespace {

void Throw() { RunHandler([] { throw std::runtime_error("boom"); }); }

TEST(ErrorHookTest, HandlersThatDestroyComponentsLeaveNoCallIntoThem) {
  std::vector<int> heard;
  auto first = std::make_unique<TApplicationEvents>(nullptr);
  auto second = std::make_unique<TApplicationEvents>(nullptr);
  auto third = std::make_unique<TApplicationEvents>(nullptr);
  // The first handler destroys the second component and itself; the third still hears it.
  first->OnException = [&](const std::exception_ptr&) {
    heard.push_back(1);
    second.reset();
    first.reset();
  };
  second->OnException = [&](const std::exception_ptr&) { heard.push_back(2); };
  third->OnException = [&](const std::exception_ptr&) {
    heard.push_back(3);
    // One made during the error hears the next one only.
    if (!second) {
      second = std::make_unique<TApplicationEvents>(nullptr);
      second->OnException = [&](const std::exception_ptr&) { heard.push_back(4); };
    }
  };
  Throw();
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
  EXPECT_FALSE(first);

  heard.clear();
  Throw();
  EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}

std::vector<std::string> heard;  // "category type: message", everything said

void Hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  heard.push_back(std::string(context.category ? context.category : "") + " " + std::to_string(type) + ": " +
                  message.toStdString());
}

// Nothing by default; a debug message of tintscope.ui for each error once
// those are turned on, saying what the error was and where it went.
TEST(ErrorHookTest, SaysWhatItSwallowedOnlyOnceItsDebugMessagesAreOn) {
  const QtMessageHandler before = qInstallMessageHandler(Hear);
  heard.clear();
  Throw();
  EXPECT_EQ(heard, std::vector<std::string>{});

  const std::string debug = "tintscope.ui " + std::to_string(QtDebugMsg) + ": ";
  QLoggingCategory::setFilterRules(QStringLiteral("tintscope.ui.debug=true"));
  Throw();
  {
    TApplicationEvents events(nullptr);
    events.OnException = [](const std::exception_ptr&) {};
    RunHandler([] { throw 42; });
  }
  QLoggingCategory::setFilterRules(QString());
  Throw();
  qInstallMessageHandler(before);
  EXPECT_EQ(heard, (std::vector<std::string>{debug + "a handler ended on an error: boom; discarded",
                                             debug + "a handler ended on an error: (not a std::exception); passed to "
                                                     "OnException"}));
}

}  // namespace
}  // namespace tintscope
