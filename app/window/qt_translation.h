#pragma once

namespace pemra {

// Loads Qt's Slovak translation, whatever the user's locale, and adds the texts of the standard
// dialog buttons ("OK", "Cancel", "Yes"...) that it lacks. False when Qt's translation is not
// installed; the buttons are Slovak even then.
bool InstallQtTranslation();

}  // namespace pemra
