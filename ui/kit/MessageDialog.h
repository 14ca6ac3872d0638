#pragma once
// The standard message dialog of the information kind: title "Information", the information
// icon and one OK button, modal. It opens centred on the screen.

#include <QString>

namespace tintscope {

// Shows message (lines separated by CR LF) and returns when the dialog is closed. Events go
// on being delivered while it is open.
void ShowInformation(const QString& message);

}  // namespace tintscope
