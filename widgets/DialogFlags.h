#pragma once

#include <Qt>

// Window flags of a dialog whose title bar offers no button: it is left through its own
// buttons only. X11 window managers read "no button at all" as "every button", so there the
// close button is asked for (the managers that honour the request then drop minimise and
// maximise; closing from the title bar does what the window's cancel button does).
// Openbox reads those hints only as all-or-nothing decorations and draws every button of its
// theme: a window of fixed size gets no maximise action (its button does nothing), but minimise
// stays allowed on every decorated window; only leaving the title bar out would remove it.
Qt::WindowFlags titleOnlyDialogFlags();
