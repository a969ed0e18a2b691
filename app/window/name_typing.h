#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace pemra {

class EditHistory;

// Typing in the name field as steps of the window's one history: each change the user makes is
// a step "Písanie názvu", consecutive typing merged into one, so that Ctrl+Z in the field takes
// back the step the menu names (the field's own undo and redo keys go to the window's
// commands). A change made inside another step (a pick-up, a glyph put in the grid) belongs to
// that step; one a step brings back, or the program sets through Show, is no step at all.
class NameTyping : public QObject {
public:
    NameTyping(QLineEdit* field, EditHistory& history, QObject* parent);

    // The name as the history knows it: what a step's snapshot holds.
    const QString& Name() const { return m_name; }
    // Shows this name in the field without a step of its own.
    void Show(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed(const QString& text);

    QLineEdit* m_field;
    EditHistory& m_history;
    QString m_name;
    bool m_showing = false;
};

}  // namespace pemra
