#pragma once

#include <Qt>

// Window flags of a dialog whose title bar offers no button: it is left through its own
// buttons only. X11 window managers read "no button at all" as "every button", so there the
// close button is asked for (the managers that honour the request then drop minimise and
// maximise; closing from the title bar does what the window's cancel button does).
Qt::WindowFlags titleOnlyDialogFlags();
