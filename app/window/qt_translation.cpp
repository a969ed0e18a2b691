#include "qt_translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace pemra {

namespace {

struct Translation {
    const char* context;
    const char* source;
    const char* slovak;  // UTF-8
};

// What Qt's Slovak translation leaves in English: the standard buttons of message boxes and
// button boxes, named by the platform theme (the generic and the GNOME one), and the kinds of
// entries in the file dialogs' lists.
constexpr Translation kStandardButtons[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Uložiť"},
    {"QPlatformTheme", "Save All", "Uložiť všetko"},
    {"QPlatformTheme", "Open", "Otvoriť"},
    {"QPlatformTheme", "&Yes", "Án&o"},
    {"QPlatformTheme", "Yes to &All", "Áno &všetkým"},
    {"QPlatformTheme", "&No", "&Nie"},
    {"QPlatformTheme", "N&o to All", "N&ie všetkým"},
    {"QPlatformTheme", "Abort", "Prerušiť"},
    {"QPlatformTheme", "Retry", "Skúsiť znova"},
    {"QPlatformTheme", "Ignore", "Ignorovať"},
    {"QPlatformTheme", "Close", "Zavrieť"},
    {"QPlatformTheme", "Cancel", "Zrušiť"},
    {"QPlatformTheme", "Discard", "Zahodiť"},
    {"QPlatformTheme", "Help", "Pomocník"},
    {"QPlatformTheme", "Apply", "Použiť"},
    {"QPlatformTheme", "Reset", "Obnoviť"},
    {"QPlatformTheme", "Restore Defaults", "Obnoviť predvolené"},
    {"QGnomeTheme", "&OK", "&OK"},
    {"QGnomeTheme", "&Save", "&Uložiť"},
    {"QGnomeTheme", "&Cancel", "&Zrušiť"},
    {"QGnomeTheme", "&Close", "&Zavrieť"},
    {"QGnomeTheme", "Close without Saving", "Zavrieť bez uloženia"},
    {"QAbstractFileIconProvider", "Drive", "Jednotka"},
    {"QAbstractFileIconProvider", "Folder", "Priečinok"},
    {"QAbstractFileIconProvider", "File Folder", "Priečinok"},
    {"QAbstractFileIconProvider", "File", "Súbor"},
    {"QAbstractFileIconProvider", "%1 File", "Súbor %1"},
    {"QAbstractFileIconProvider", "Shortcut", "Odkaz"},
};

class StandardButtonTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!context || !sourceText)
            return {};
        for (const Translation& entry : kStandardButtons) {
            if (std::strcmp(entry.context, context) == 0 && std::strcmp(entry.source, sourceText) == 0)
                return QString::fromUtf8(entry.slovak);
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

// Qt's translation, read from its file when Qt first asks for one of its texts: the window's
// own texts are all the editor's, so a start reads nothing, and the first menu, box or dialog
// reads it.
class TranslationOnFirstUse : public QTranslator {
public:
    TranslationOnFirstUse(QString file, QObject* parent) : QTranslator(parent), m_file(std::move(file)) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // Qt may ask from any thread.
        std::call_once(m_loaded, [this] {
            // Without the file Qt's texts stay English; the editor's own table still gives the
            // buttons that matter in Slovak, so a failed load needs nothing more.
            [[maybe_unused]] const bool loaded = m_translation.load(m_file);
            m_read = true;
        });
        return m_translation.translate(context, sourceText, disambiguation, n);
    }

    // Empty until read: being installed then changes no text, and asks for none (an installed
    // translation with texts makes Qt look up the layout direction at once).
    bool isEmpty() const override { return !m_read || m_translation.isEmpty(); }

private:
    const QString m_file;
    mutable std::once_flag m_loaded;
    mutable std::atomic<bool> m_read = false;
    mutable QTranslator m_translation;
};

}  // namespace

bool InstallQtTranslation()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Installed first, so that it is asked last: Qt's own translation wins where it has a text.
    QCoreApplication::installTranslator(new StandardButtonTranslator(application));
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_sk.qm");
    if (!QFileInfo::exists(file))
        return false;
    QCoreApplication::installTranslator(new TranslationOnFirstUse(file, application));
    return true;
}

}  // namespace pemra
