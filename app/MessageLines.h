#pragma once
// How the program speaks. Every room has its logging category, tintscope.<room>, whose info
// and warnings are on by default: each is one line for the user on stderr, "tintscope: " and
// the message, whatever QT_MESSAGE_PATTERN says. Debug messages, off unless QT_LOGGING_RULES
// turns them on (tintscope.*.debug=true), go to stderr too, in Qt's pattern (by default the
// category, then the message). Messages of other categories (Qt's own) go where Qt sends them.
// Straight to stderr on every system: Qt's own handler would send a Windows program without a
// console to the debugger, where a redirected stderr would see nothing.

namespace tintscope {

// Installs the handler; at the start of main, before anything speaks.
void InstallMessageLines();

}  // namespace tintscope
