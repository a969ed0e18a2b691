#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>

class QWidget;

namespace pemra {

// What a file was when the editor last read or wrote it: whether it existed, its size and the
// time it was last written, to tell when another program has written it since.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const std::filesystem::path& path);

// The pair the editor has, for "Uložiť" to write in place: the code file it was loaded from or
// last saved to, and the stamps of both files of the pair (through a link, its target and the
// offset file beside that) as they were then.
class PairOnDisk {
public:
    void Remember(const QString& codeFile);
    void Forget() { m_codeFile.clear(); }
    bool Has() const { return !m_codeFile.isEmpty(); }
    const QString& CodeFile() const { return m_codeFile; }

    // The files of the pair, code file first, that another program wrote, made or removed
    // since: as the user sees their paths.
    QStringList ChangedFiles() const;

private:
    QString m_codeFile;
    std::filesystem::path m_paths[2];
    FileStamp m_stamps[2];
};

// "Uložiť" finds the pair changed on disk since the editor read or wrote it: names the files
// and asks whether to write over them ("Prepísať"), save elsewhere ("Uložiť ako…", the
// default) or leave it ("Zrušiť", also Escape).
enum class ChangedPairAnswer { Overwrite, SaveAs, Cancel };
ChangedPairAnswer AskAboutChangedPair(QWidget* parent, const QStringList& changed);

}  // namespace pemra
