// Qt describes a fixed-size window to the window manager by its size hints (minimum = maximum)
// and, in _MOTIF_WM_HINTS, leaves out the maximise button but always grants the resize
// function. A window manager that goes by the Motif hints alone then offers to resize the
// window and, resizing allowed, to maximise it. The hints are rewritten here without either.
// Qt writes them when it creates the native window (and on every change of window flags):
// writing on Qt's own connection, after that, keeps the two in order.

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "WindowFrame.h"

namespace tintscope {

namespace {

// The property's five words: flags, functions, decorations, input mode, status.
constexpr std::uint32_t HintsFunctions = 1u << 0, HintsDecorations = 1u << 1;
constexpr std::uint32_t FunctionMove = 1u << 2, FunctionMinimize = 1u << 3, FunctionClose = 1u << 5;
constexpr std::uint32_t DecorationBorder = 1u << 1, DecorationTitle = 1u << 3, DecorationMenu = 1u << 4,
                        DecorationMinimize = 1u << 5;

}  // namespace

void MarkFixedSizeWindow(std::uintptr_t window) {
  // Only Qt's X11 plugin has such hints to rewrite (the offscreen one offers the X11
  // interface too, with no connection behind it).
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || window == 0) return;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  constexpr char name[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  if (!atom) return;
  const std::array<std::uint32_t, 5> hints{HintsFunctions | HintsDecorations, FunctionMove | FunctionMinimize | FunctionClose,
                                           DecorationBorder | DecorationTitle | DecorationMenu | DecorationMinimize, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom->atom, atom->atom, 32,
                      hints.size(), hints.data());
  xcb_flush(connection);
  std::free(atom);
}

// Qt's "show without activating" sets the window's user time to 0, which keeps window managers
// from focusing it as it maps; a click may still focus it, and its own keys then go to it.
void MarkNonActivatingWindow(std::uintptr_t) {}

}  // namespace tintscope
