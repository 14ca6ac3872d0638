#pragma once
// The standard input box: a modal dialog with a prompt and one line of at most 255
// characters, its initial text selected. It opens centred on the screen of the window that
// owns it, above that window and without a taskbar button of its own.

#include <QString>

class QWidget;

namespace tintscope {

// The text as edited when the user chooses OK; the initial text on Cancel, Esc or closing.
// Events go on being delivered while it is open.
QString InputBox(QWidget* owner, const QString& caption, const QString& prompt, const QString& initial);

}  // namespace tintscope
