/*
 * Connects two menu actions to the dialogs that write a pair as source code and read glyphs from
 * it. Exporting reuses one dialog kept as a child of the window, while adding asks for a file
 * first and then makes a new dialog for it. Both are shown with open(), which returns at once.
 */
#include "source_commands.h"

#include "export_dialog.h"
#include "source_dialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace pemra {

namespace {

constexpr char kSourceFolderKey[] = "source/folder";

// The name searched for must equal the object name ExportDialog gives itself, or each call would
// make another dialog. The hooks are used only when the dialog is first made.
void ShowExportDialog(QWidget* window, const SourceHooks& hooks)
{
    auto* dialog = window->findChild<ExportDialog*>(QStringLiteral("ExportDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new ExportDialog(hooks, window);
    dialog->PrepareToShow();
    dialog->open();
}

void AddFromSource(QWidget* window, const SourceHooks& hooks)
{
    QFileDialog files(window, QString::fromUtf8("Pridať zo zdrojového kódu"));
    files.setObjectName(QStringLiteral("SourceFileDialog"));
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.setFileMode(QFileDialog::ExistingFile);
    files.setNameFilters({QString::fromUtf8("Zdrojový kód (*.h *.c *.cpp *.inc *.asm *.s *.S *.bdf *.kod *.txt)"),
                          QString::fromUtf8("Všetky súbory (*)")});
    // The file dialog starts in the last source folder if it still exists, else beside the pair,
    // else at home.
    const QString folder = hooks.openSettings()->value(QString::fromLatin1(kSourceFolderKey)).toString();
    const QString pair = hooks.pairFile ? hooks.pairFile() : QString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        files.setDirectory(folder);
    else if (!pair.isEmpty() && QFileInfo(pair).absoluteDir().exists())
        files.setDirectory(QFileInfo(pair).absolutePath());
    else
        files.setDirectory(QDir::homePath());
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    const QString file = files.selectedFiles().constFirst();
    // Remembered as soon as a file is chosen, even if reading it then fails.
    hooks.openSettings()->setValue(QString::fromLatin1(kSourceFolderKey), QFileInfo(file).absolutePath());
    auto* dialog = new SourceDialog(hooks, window);
    // Each source gets its own dialog, so it frees itself on closing instead of piling up under
    // the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The result is not needed: a file that cannot be read still opens the dialog, which shows the
    // problem.
    dialog->OpenSource(file);
    dialog->open();
}

}  // namespace

void InstallSourceCommands(QWidget* window, QAction* exportAction, QAction* addAction, SourceHooks hooks)
{
    // The lambda holds its own copy of the hooks, and with the window as context the connection
    // ends when the window is destroyed.
    QObject::connect(exportAction, &QAction::triggered, window, [window, hooks] { ShowExportDialog(window, hooks); });
    QObject::connect(addAction, &QAction::triggered, window, [window, hooks] { AddFromSource(window, hooks); });
}

}  // namespace pemra
