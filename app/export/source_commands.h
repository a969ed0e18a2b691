#pragma once

#include "source_hooks.h"

class QAction;
class QWidget;

namespace pemra {

// Connects "Exportovať…" and "Pridať zo zdrojového kódu…" of the window's menu to their
// dialogs, which the window owns. The export dialog is made once and kept; the source dialog
// follows a file dialog, anew for each source.
void InstallSourceCommands(QWidget* window, QAction* exportAction, QAction* addAction, SourceHooks hooks);

}  // namespace pemra
