#pragma once

namespace pemra {

// The menu key and Shift+F10 open the context menu of the control with the focus, whatever the
// control does with other keys: the request goes to the focused control, placed at its text
// cursor where it has one, else at its middle, and on to its parents when it has no menu.
// Installed once for the application.
void InstallContextMenuKey();

}  // namespace pemra
