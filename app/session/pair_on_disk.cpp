#include "pair_on_disk.h"

#include "message_boxes.h"
#include "pair_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <system_error>

namespace pemra {

namespace {

std::filesystem::path ToPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString FromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString Quoted(const QString& file)
{
    return QString::fromUtf8("„%1“").arg(QFileInfo(file).fileName());
}

}  // namespace

FileStamp StampOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    FileStamp stamp;
    if (error || !std::filesystem::exists(status))
        return stamp;
    stamp.exists = true;
    if (std::filesystem::is_regular_file(status)) {
        stamp.size = std::filesystem::file_size(path, error);
        if (error)
            stamp.size = 0;
    }
    stamp.written = std::filesystem::last_write_time(path, error);
    if (error)
        stamp.written = {};
    return stamp;
}

void PairOnDisk::Remember(const QString& codeFile)
{
    m_codeFile = codeFile;
    const PairPaths pair = ResolvePair(ToPath(codeFile));
    m_paths[0] = pair.code;
    m_paths[1] = pair.offsets;
    for (int i = 0; i < 2; ++i)
        m_stamps[i] = StampOf(m_paths[i]);
}

QStringList PairOnDisk::ChangedFiles() const
{
    QStringList changed;
    if (!Has())
        return changed;
    // The link may lead elsewhere now: the pair the save would write is compared.
    const PairPaths pair = ResolvePair(ToPath(m_codeFile));
    const std::filesystem::path now[2] = {pair.code, pair.offsets};
    for (int i = 0; i < 2; ++i) {
        if (now[i] != m_paths[i] || StampOf(now[i]) != m_stamps[i])
            changed << QDir::toNativeSeparators(QFileInfo(FromPath(now[i])).absoluteFilePath());
    }
    return changed;
}

ChangedPairAnswer AskAboutChangedPair(QWidget* parent, const QStringList& changed)
{
    const QString text =
        changed.size() == 1
            ? QString::fromUtf8("Súbor %1 sa na disku zmenil, odkedy ho editor načítal alebo uložil.")
                  .arg(Quoted(changed[0]))
            : QString::fromUtf8("Súbory %1 a %2 sa na disku zmenili, odkedy ich editor načítal alebo uložil.")
                  .arg(Quoted(changed[0]), Quoted(changed[1]));
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::NoButton, parent);
    box.setObjectName("ChangedPairQuestion");
    box.setInformativeText(
        QString::fromUtf8(changed.size() == 1 ? "Zapísal ho iný program. Prepísať ho tým, čo je v editore?\n%1"
                                              : "Zapísal ich iný program. Prepísať ich tým, čo je v editore?\n%1")
            .arg(changed.join(QLatin1Char('\n'))));
    QPushButton* overwrite = box.addButton(QString::fromUtf8("&Prepísať"), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(QString::fromUtf8("Uložiť &ako…"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8("&Zrušiť"), QMessageBox::RejectRole);
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::ApplicationModal);
    FitCaption(box);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedPairAnswer::Overwrite;
    if (box.clickedButton() == saveAs)
        return ChangedPairAnswer::SaveAs;
    return ChangedPairAnswer::Cancel;
}

}  // namespace pemra
