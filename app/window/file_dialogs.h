#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

namespace pemra {

// How the editor asks for a listing pair: one file type "Kódy znakov (*.kod)", the suffix
// "kod" added to a typed name without one, and a start in the folder of the last pair loaded
// or saved, with that pair's code file offered (kept across runs); the first time in the
// user's documents folder. Saving asks before replacing either file of the pair, naming each
// one that exists.
class ListingFileDialogs {
public:
    explicit ListingFileDialogs(QWidget* parent);

    // The chosen code file, or empty when the user cancelled.
    QString ChooseFileToOpen();
    QString ChooseFileToSave();

    // A pair was loaded or saved: the dialogs start in its folder from now on, also next run.
    void PairUsed(const QString& codeFile);

    // The folder the next dialog starts in.
    static QString StartFolder();

private:
    QFileDialog* Dialog(QFileDialog*& dialog, const char* name, QFileDialog::AcceptMode mode);
    QString Run(QFileDialog* dialog, const QString& folder, const QString& file);
    static QString OfferedFile();

    QWidget* m_parent;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
};

// The files of the pair of codeFile that already exist, code file first, where the save puts
// them: a link is followed for the code file, and the offset file lies beside its target.
QStringList ExistingPairFiles(const QString& codeFile);

// Asked before a save replaces files: names every file of the pair that exists. True replaces;
// "Nie" and Escape keep both files.
bool AskReplacePair(QWidget* parent, const QStringList& existing);

}  // namespace pemra
