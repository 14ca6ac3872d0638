#pragma once
// The standard input box: a modal dialog with a prompt and one line of at most 255
// characters, its initial text selected. It opens centred on the screen.

#include <QString>

namespace tintscope {

// The text as edited when the user chooses OK; the initial text on Cancel, Esc or closing.
// Events go on being delivered while it is open.
QString InputBox(const QString& caption, const QString& prompt, const QString& initial);

}  // namespace tintscope
