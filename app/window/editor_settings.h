#pragma once

#include <QSettings>

#include <memory>

namespace pemra {

// The editor's own settings: ~/.config/pemra/editor-znakov.conf on Linux. The names are given
// here rather than taken from the application, whose name is the title shown in every box.
inline constexpr char kSettingsOrganisation[] = "pemra";
inline constexpr char kSettingsApplication[] = "editor-znakov";

inline std::unique_ptr<QSettings> OpenEditorSettings()
{
    return std::make_unique<QSettings>(QString::fromLatin1(kSettingsOrganisation),
                                       QString::fromLatin1(kSettingsApplication));
}

}  // namespace pemra
