#pragma once
// What screen readers are told a control is, where Qt cannot tell it from the widget's
// class: the main window and the swatch are plain widgets to Qt, which it reports as
// "filler", something to skip; and the buttons' shortcuts, which Qt reports from the
// shortcuts it would register itself (see AccessibleButton).

namespace tintscope {

// Installs the roles for the whole application; installing again changes nothing.
void InstallAccessibleRoles();

}  // namespace tintscope
