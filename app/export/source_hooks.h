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
// and their glyphs, the one-step run of "Generuj všetky", its settings, its pair, and the dialects.
struct SourceHooks {
    const EditorState* state = nullptr;
    const GlyphReader* codeGlyphs = nullptr;
    // Adds the glyphs as one run and one undo step; false when the editor refused them.
    std::function<bool(const std::vector<NamedGlyph>& glyphs)> addGlyphs;
    std::function<std::unique_ptr<QSettings>()> openSettings;
    // The code file of the pair the window saves to in place; empty when it has none.
    std::function<QString()> pairFile;
    std::span<const Dialect> dialects = Dialects();
};

}  // namespace pemra
