#pragma once

#include "listing_tally.h"

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace pemra {

class EditorState;

// The status line below the designed area: the glyphs in the code listing, the table bytes
// they use and the bytes left before the running offset passes 255, and in the warning colour
// how many bytes already lie past 255. On its left it shows the name field's finding; short
// messages (showMessage) cover that for a while.
//
// Follows every change of the code listing through the listing's observers, at the cost of
// the change; the running offset is read when Refresh is called.
class StatusLine : public QObject {
    Q_OBJECT

public:
    StatusLine(QStatusBar* bar, EditorState& state);

    void Refresh();
    void ShowNameFinding(const QString& text);

    // The pieces of the text, for tests.
    QString CountsText() const;
    QString PastLimitText() const;  // empty while no byte lies past 255

private:
    QStatusBar* m_bar;
    EditorState& m_state;
    ListingTally m_tally;
    QLabel* m_name;
    QLabel* m_counts;
    QLabel* m_pastLimit;
};

// "1 bajt", "2 bajty", "5 bajtov".
QString BytesText(std::size_t count);

}  // namespace pemra
