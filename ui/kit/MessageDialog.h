#pragma once
// The standard message dialog of the information kind: title "Information", the information
// icon and one OK button, modal. It opens centred on the screen of the window that owns it.

#include <QString>

class QWidget;

namespace tintscope {

// Shows message (lines separated by CR LF) in a dialog owned by owner, and returns when the
// dialog is closed. Owned, it stays above its owner and has no taskbar button of its own
// (Windows gives one to every window without an owner). Events go on being delivered while it
// is open.
void ShowInformation(QWidget* owner, const QString& message);

}  // namespace tintscope
