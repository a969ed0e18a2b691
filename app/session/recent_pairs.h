#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace pemra {

// "Naposledy otvorené": the code files of the last eight pairs loaded or saved, the latest
// first, kept in the editor's settings across runs. The menu is filled when it opens, so every
// editor running shows the same list.
class RecentPairs : public QObject {
public:
    static constexpr int kMaxPairs = 8;

    // open runs when the user picks a pair from the menu.
    RecentPairs(QMenu* menu, std::function<void(const QString& codeFile)> open);

    QStringList Files() const;
    // The pair goes to the top of the list; the ninth falls off.
    void Add(const QString& codeFile);
    void Remove(const QString& codeFile);
    void Clear();

    // When a file of the pair is gone, tells the user so, takes the pair off the list and
    // returns true.
    bool TakeOffIfGone(const QString& codeFile);

    // Fills the menu from the list; also done each time it opens.
    void FillMenu();

private:
    void Store(const QStringList& files);

    QMenu* m_menu;
    std::function<void(const QString&)> m_open;
};

}  // namespace pemra
