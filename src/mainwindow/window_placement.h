// Where a window restored from the settings goes: it keeps its place when it lies whole on a
// screen, and is pulled onto the nearest screen (and shrunk to it) when it does not.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

// Room left around a pulled-back window's client area for a window manager's frame, whose size
// is not known before the window is first shown.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

// `client`: the window's client area; `screens`: the screens' available areas. Returns `client`
// unchanged when it lies whole inside one of them; otherwise a client area inside the screen
// it overlaps most (the nearest one when it overlaps none), with `frame` around it also inside,
// no larger than that leaves room for. No screens: `client` unchanged.
QRect PlaceOnScreens(const QRect& client, const QList<QRect>& screens, const QMargins& frame = kFrameAllowance);
