#include "MessageLines.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace tintscope {

namespace {

QtMessageHandler qtHandler = nullptr;

bool OfOurs(const char* category) { return category != nullptr && std::strncmp(category, "tintscope.", 10) == 0; }

void SayLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!OfOurs(context.category)) {
    qtHandler(type, context, message);
    return;
  }
  QByteArray line = type == QtDebugMsg ? qFormatLogMessage(type, context, message).toLocal8Bit()
                                       : "tintscope: " + message.toLocal8Bit();
  line += '\n';
  // One write for the whole line: lines said on two threads at once do not mix.
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

void InstallMessageLines() {
  const QtMessageHandler previous = qInstallMessageHandler(SayLine);
  if (previous != SayLine) qtHandler = previous;
}

}  // namespace tintscope
