/*
 * Stores the recently used pairs in the editor settings and shows them as a menu. No copy of the
 * list is held in memory: each change reads it with Files, alters it and writes it back through
 * Store, which also refills the menu. Opening the menu reads the settings again, and a picked
 * entry goes to the function given at construction.
 */
#include "recent_pairs.h"

#include "editor_settings.h"
#include "listing_files.h"
#include "message_boxes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

namespace pemra {

namespace {

const char kRecentKey[] = "files/recent";
// Longer paths are cut in the middle, so the menu stays narrower than the window.
constexpr int kMaxEntryWidth = 480;

QString Absolute(const QString& file)
{
    return QFileInfo(file).absoluteFilePath();
}

}  // namespace

RecentPairs::RecentPairs(QMenu* menu, std::function<void(const QString&)> open)
    : QObject(menu), m_menu(menu), m_open(std::move(open))
{
    connect(m_menu, &QMenu::aboutToShow, this, &RecentPairs::FillMenu);
}

QStringList RecentPairs::Files() const
{
    QStringList files = OpenEditorSettings()->value(QString::fromLatin1(kRecentKey)).toStringList();
    // Blank and repeated entries go before the cut, so they do not use up places among the eight.
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, kMaxPairs);
}

void RecentPairs::Store(const QStringList& files)
{
    OpenEditorSettings()->setValue(QString::fromLatin1(kRecentKey), files.mid(0, kMaxPairs));
    FillMenu();
}

void RecentPairs::Add(const QString& codeFile)
{
    const QString file = Absolute(codeFile);
    QStringList files = Files();
    // A pair already listed moves up instead of standing twice: A, B, C with C added gives C, A,
    // B.
    files.removeAll(file);
    files.prepend(file);
    Store(files);
}

void RecentPairs::Remove(const QString& codeFile)
{
    QStringList files = Files();
    // Paths are compared as absolute text; when none matches, the settings and the menu stay
    // untouched.
    if (files.removeAll(Absolute(codeFile)) > 0)
        Store(files);
}

void RecentPairs::Clear()
{
    Store({});
}

bool RecentPairs::TakeOffIfGone(const QString& codeFile)
{
    QStringList gone;
    for (const QString& file : {codeFile, codeFile + QString::fromLatin1(kOffsetFileSuffix)}) {
        if (!QFileInfo::exists(file))
            gone << QString::fromUtf8("„%1“").arg(QDir::toNativeSeparators(Absolute(file)));
    }
    if (gone.isEmpty())
        return false;
    Remove(codeFile);
    ShowNotice((gone.size() == 1 ? QString::fromUtf8("Súbor %1 už neexistuje")
                                 : QString::fromUtf8("Súbory %1 už neexistujú"))
                   .arg(gone.join(QString::fromUtf8(" a "))) +
               QString::fromUtf8(", pár je vyradený zo zoznamu naposledy otvorených!!!"));
    return true;
}

void RecentPairs::FillMenu()
{
    m_menu->clear();
    const QStringList files = Files();
    const QFontMetrics metrics(m_menu->font());
    for (int i = 0; i < files.size(); ++i) {
        QString path = metrics.elidedText(QDir::toNativeSeparators(files[i]), Qt::ElideMiddle, kMaxEntryWidth);
        // The number is filled in first, so a "%1" inside a path is not replaced. Doubled
        // ampersands show as one instead of marking a shortcut key.
        QString text = QString::fromLatin1("&%1 %2").arg(i + 1).arg(path.replace(QLatin1Char('&'), QLatin1String("&&")));
        QAction* action = m_menu->addAction(text);
        action->setData(files[i]);
        action->setToolTip(files[i]);
        // Opening changes the list this menu shows, so it runs after the menu has closed.
        connect(action, &QAction::triggered, this, [this, file = files[i]] { m_open(file); }, Qt::QueuedConnection);
    }
    if (files.isEmpty()) {
        m_menu->addAction(QString::fromUtf8("(zoznam je prázdny)"))->setEnabled(false);
        return;
    }
    m_menu->addSeparator();
    // Queued too: Clear refills the menu, which deletes the action that is sending this signal.
    connect(m_menu->addAction(QString::fromUtf8("&Vymazať zoznam")), &QAction::triggered, this, &RecentPairs::Clear,
            Qt::QueuedConnection);
}

}  // namespace pemra
