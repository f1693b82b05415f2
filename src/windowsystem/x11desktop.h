#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// What the X server says of the desktop and of one window, in the screen's own pixels, as the
// window manager has them. Qt gives each of these in the desktop's pixels only, converted at
// its current scale: at 1.5 a frame of 6 pixels reads as 4 and converts back to 5, a work
// area 1053 pixels high as 702 and back as 1053 or 1054, a pixel off the screen.
namespace x11 {

bool Active(); // the program runs on X11

// The window manager's frame round the window (_NET_FRAME_EXTENTS); none without one.
QMargins FrameExtents(unsigned long window);
// The atom that property is named by, for telling its changes from others.
unsigned FrameExtentsAtom();

// The desktop's work area (_NET_WORKAREA of its first desktop), where a window manager sets one.
std::optional<QRect> WorkArea();

// The window's size as the server has it now.
QSize WindowSize(unsigned long window);

// Qt announces that the window is sized in steps of one of the desktop's pixels, in the
// screen's (WM_NORMAL_HINTS' resize increment), and again whenever it writes the hints:
// steps of two at a scale of 2, where kwin_x11 keeps a maximised window a pixel short of a
// screen 1039 pixels high below its title bar. The window takes any size; the steps are
// taken out again each time.
void TakeOutSizeSteps(unsigned long window);

// The root window's size, which is the whole desktop: every monitor of the X screen.
QSize DesktopSize();

} // namespace x11
