#pragma once

#include "label_rules.h"
#include "listing_tally.h"
#include "text.h"

#include <QObject>
#include <QPalette>
#include <QStyle>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;

namespace pemra {

class EditorState;

// What the name field tells about the name typed into it.
struct NameAdvice {
    // In rising order of weight; the field shows the heaviest that applies.
    enum class Level { Fine, GpasmOnly, Duplicate, Broken };
    Level level = Level::Fine;
    QString summary;  // one short line, for the status line
    QString details;  // every finding, for the tooltip
};

// The advice for a name: the label rules, and the latest use of the same name in the offset
// listing (sameAsLast when it is the glyph generated last, which "Generuj" refuses; earlierPicked
// when that use is the glyph picked up for editing, which "Nahraď znak" replaces in place).
NameAdvice AdviseName(const Text& name, const LabelCheck& check, const std::optional<NameIndex::Use>& earlier,
                      bool sameAsLast, bool earlierPicked = false);

// The question "Generuj" asks for a name that will not assemble: "… nebude fungovať v
// assembleri. Generovať aj tak?"
QString BrokenNameQuestion(const Text& name, const LabelCheck& check);
// Asks it, "Nie" being the default; true generates anyway.
bool AskGenerateAnyway(const QString& question);

// Decorates the name field: a tint, a small icon inside the field at its end, a tooltip, and the
// summary for the status line. Colour is never the only sign.
class NameField : public QObject {
    Q_OBJECT

public:
    NameField(QLineEdit* edit, EditorState& state, QObject* parent);

    // Reads the field again; also to be called when the listings or the last name changed.
    void Update();
    // The offset of the glyph picked up for editing, or nothing; its own name is told as such.
    void SetPicked(std::optional<std::int64_t> offset);
    const NameAdvice& Advice() const { return m_advice; }
    // The names the offset listing already uses.
    const NameIndex& Names() const { return m_names; }
    QAction* Indicator() const { return m_indicator; }

signals:
    void SummaryChanged(const QString& summary);

private:
    QLineEdit* m_edit;
    EditorState& m_state;
    NameIndex m_names;
    QAction* m_indicator;
    QPalette m_plainPalette;
    NameAdvice m_advice;
    bool m_styled = false;
    std::optional<std::int64_t> m_pickedOffset;
};

}  // namespace pemra
