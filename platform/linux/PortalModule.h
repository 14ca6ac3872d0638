#pragma once
// The portal source lives in a module of its own, which the program loads only when it reads
// the screen through the desktop portal: a program on X11 then maps no PipeWire at all.

#include "PortalScreenSource.h"

namespace tintscope {

// The module's file, beside the program (in a build) or in the program's library folder.
inline constexpr const char* PortalModuleFile = "tintscope-portal.so";
// Its one entry: a new portal source, taking the options over. Never null.
inline constexpr const char* PortalModuleEntry = "tintscope_create_portal_screen_source";
using PortalModuleCreate = ScreenSource* (*)(PortalScreenSource::Options* options);

}  // namespace tintscope
