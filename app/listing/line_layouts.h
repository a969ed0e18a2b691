#pragma once

#include "line_shift.h"

#include <QTextLayout>

#include <cstddef>
#include <map>
#include <memory>

namespace pemra {

// The lines a listing view has laid out, by line: those on screen and a screenful either side,
// so that lines scrolled away and back are not laid out again.
class LineLayouts {
public:
    const QTextLayout* Find(std::size_t line) const;
    // Keeps a line's layout. Past 256 kept, those kept so far are let go first: only the lines
    // on screen are worth keeping.
    const QTextLayout& Keep(std::size_t line, std::unique_ptr<QTextLayout> layout);
    // Lets go of the layouts of lines first .. end - 1.
    void Forget(std::size_t first, std::size_t end);
    // Lets go of every layout but those of lines first .. end - 1.
    void KeepOnly(std::size_t first, std::size_t end);
    // Follows a change of the listing: removed lines' layouts go, later ones are renumbered.
    void Shift(const LineShift& shift);
    void Clear() { m_layouts.clear(); }

private:
    std::map<std::size_t, std::unique_ptr<QTextLayout>> m_layouts;
};

}  // namespace pemra
