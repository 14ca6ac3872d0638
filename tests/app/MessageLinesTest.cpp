// The program's lines on stderr, byte for byte: its own categories' info and warnings as
// "tintscope: " lines whatever the message pattern, their debug messages only once turned on
// and in the pattern, and Qt's own messages as Qt writes them.

#include "MessageLines.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <string>

namespace {

Q_LOGGING_CATEGORY(RoomLog, "tintscope.room", QtInfoMsg)
Q_LOGGING_CATEGORY(QtsOwnLog, "qt.room", QtInfoMsg)
// Not one of ours, for all that its name begins like them.
Q_LOGGING_CATEGORY(LookalikeLog, "tintscopeish", QtInfoMsg)

TEST(MessageLinesTest, OurLinesSayTintscopeAndTheRestGoAsQtWritesThem) {
  qSetMessagePattern(QStringLiteral("[%{type}] %{category}: %{message}"));
  tintscope::InstallMessageLines();
  tintscope::InstallMessageLines();  // twice is once
  testing::internal::CaptureStderr();
  qCInfo(RoomLog, "reading through %s instead (%d).", "X11", 11);
  qCWarning(RoomLog) << "cannot read the screen:" << 100 << "%s";
  qCDebug(RoomLog, "a step nobody asked to see");
  QLoggingCategory::setFilterRules(QStringLiteral("tintscope.*.debug=true"));
  qCDebug(RoomLog, "a step");
  QLoggingCategory::setFilterRules(QString());
  qCDebug(RoomLog, "off again");
  qCWarning(QtsOwnLog, "Qt's own");
  qCWarning(LookalikeLog, "not ours");
  const std::string said = testing::internal::GetCapturedStderr();
  qInstallMessageHandler(nullptr);
  qSetMessagePattern(QString());
  EXPECT_EQ(said,
            "tintscope: reading through X11 instead (11).\n"
            "tintscope: cannot read the screen: 100 %s\n"
            "[debug] tintscope.room: a step\n"
            "[warning] qt.room: Qt's own\n"
            "[warning] tintscopeish: not ours\n");
}

}  // namespace
