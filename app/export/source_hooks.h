#pragma once

#include "dialects/dialect.h"
#include "editor_state.h"
#include "glyph_blocks.h"

#include <QSettings>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pemra {

// What the export and "Pridať zo zdrojového kódu…" dialogs need of the window: its listings
// and their glyphs, the one-step run of "Generuj všetky", its settings, and the dialects.
struct SourceHooks {
    const EditorState* state = nullptr;
    const GlyphReader* codeGlyphs = nullptr;
    // Adds the glyphs as one run and one undo step; false when the editor refused them.
    std::function<bool(const std::vector<NamedGlyph>& glyphs)> addGlyphs;
    std::function<std::unique_ptr<QSettings>()> openSettings;
    std::span<const Dialect> dialects = Dialects();
};

}  // namespace pemra
