#pragma once

#include "recovery_file.h"

#include <QString>

class QWidget;

namespace pemra {

// "12 znakov, posledný: A": how many glyphs the work holds and the name of the last one.
QString RecoveredWorkSummary(const RecoveredWork& work);

// Asks whether to restore the work of an editor that did not end. The default button (Enter)
// restores; the other discards the copy. A box closed without an answer chooses neither: the
// question comes again at the next start.
// Escape and the window's close button close the box without an answer.
enum class RecoveryAnswer { Restore, Discard, Later };
// Whether the copy's last batch was cut short, so that the last change may be missing.
enum class RecoveredEnd { Whole, LastChangeMayBeMissing };
RecoveryAnswer AskRestoreWork(const RecoveredWork& work, QWidget* parent, RecoveredEnd end = RecoveredEnd::Whole);

}  // namespace pemra
