#include "file_dialogs.h"

#include "editor_settings.h"
#include "listing_files.h"
#include "message_boxes.h"
#include "pair_paths.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <filesystem>

namespace pemra {

namespace {

const char kListingFileFilter[] = "Kódy znakov (*.kod)";
const char kListingFileExtension[] = "kod";
const char kLastPairKey[] = "files/lastPair";

QString LastPair()
{
    return OpenEditorSettings()->value(QString::fromLatin1(kLastPairKey)).toString();
}

QString Quoted(const QString& file)
{
    return QString::fromUtf8("„%1“").arg(QFileInfo(file).fileName());
}

}  // namespace

ListingFileDialogs::ListingFileDialogs(QWidget* parent) : m_parent(parent) {}

QFileDialog* ListingFileDialogs::Dialog(QFileDialog*& dialog, const char* name, QFileDialog::AcceptMode mode)
{
    // Made on first use: building a file dialog costs more than the rest of the window.
    if (!dialog) {
        dialog = new QFileDialog(m_parent);
        dialog->setObjectName(QString::fromLatin1(name));
        dialog->setAcceptMode(mode);
        // Also for opening, any name may be typed; a file that does not exist then fails to open.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(QString::fromLatin1(kListingFileExtension));
        // The replace question is ours, since it names both files of the pair.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        // A path typed into the name field opens its completion list, a popup window of its
        // own. Enter in the field accepts the dialog without closing the list, which then holds
        // the mouse: the next click in the main window would only close it. It closes with
        // the dialog.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
            for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
                if (QAbstractItemView* list = completer->popup(); list->isVisible())
                    list->hide();
            }
        });
    }
    return dialog;
}

QString ListingFileDialogs::StartFolder()
{
    const QString last = LastPair();
    if (!last.isEmpty() && QFileInfo(QFileInfo(last).absolutePath()).isDir())
        return QFileInfo(last).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void ListingFileDialogs::PairUsed(const QString& codeFile)
{
    OpenEditorSettings()->setValue(QString::fromLatin1(kLastPairKey), QFileInfo(codeFile).absoluteFilePath());
}

QString ListingFileDialogs::Run(QFileDialog* dialog, const QString& folder, const QString& file)
{
    dialog->setNameFilter(QString::fromUtf8(kListingFileFilter));
    dialog->setDirectory(folder);
    if (!file.isEmpty())
        dialog->selectFile(file);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

QString ListingFileDialogs::OfferedFile()
{
    // The last pair is offered again while the dialogs start beside it.
    const QString last = LastPair();
    return !last.isEmpty() && QFileInfo(last).absolutePath() == StartFolder() ? last : QString();
}

QString ListingFileDialogs::ChooseFileToOpen()
{
    return Run(Dialog(m_openDialog, "OpenDialog1", QFileDialog::AcceptOpen), StartFolder(), OfferedFile());
}

QString ListingFileDialogs::ChooseFileToSave()
{
    QFileDialog* dialog = Dialog(m_saveDialog, "SaveDialog1", QFileDialog::AcceptSave);
    QString folder = StartFolder();
    QString offered = OfferedFile();
    for (;;) {
        const QString file = Run(dialog, folder, offered);
        if (file.isEmpty())
            return {};
        const QStringList existing = ExistingPairFiles(file);
        if (existing.isEmpty() || AskReplacePair(m_parent, existing))
            return file;
        // Not replaced: back to the dialog with the name chosen, as the dialog's own question
        // would do.
        folder = QFileInfo(file).absolutePath();
        offered = file;
    }
}

QStringList ExistingPairFiles(const QString& codeFile)
{
    // The files the save would write: through a link, the code file it leads to and the
    // offset file beside that one.
    const PairPaths pair = ResolvePair(std::filesystem::path(QFile::encodeName(codeFile).toStdString()));
    QStringList existing;
    for (const std::filesystem::path& path : {pair.code, pair.offsets}) {
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path.string())));
        if ((info.exists() || info.isSymLink()) && !info.isDir())
            existing << info.absoluteFilePath();
    }
    return existing;
}

bool AskReplacePair(QWidget* parent, const QStringList& existing)
{
    const QString text = existing.size() == 1
                             ? QString::fromUtf8("Súbor %1 už existuje.\nNahradiť ho?").arg(Quoted(existing[0]))
                             : QString::fromUtf8("Súbory %1 a %2 už existujú.\nNahradiť ich?")
                                   .arg(Quoted(existing[0]), Quoted(existing[1]));
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("ReplaceQuestion");
    box.setInformativeText(QDir::toNativeSeparators(QFileInfo(existing[0]).absolutePath()));
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8("Án&o"));
    box.button(QMessageBox::No)->setText(QString::fromUtf8("&Nie"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    FitCaption(box);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace pemra
