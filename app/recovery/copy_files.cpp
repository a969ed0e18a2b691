#include "copy_files.h"

#include "file_bytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace pemra::recovery_files {

QString NewCopyPath(const QString& folder)
{
    const QString name = QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return QDir(folder).filePath(name + QLatin1String(kCopySuffix));
}

bool IsNewCopyName(const QString& fileName)
{
    // "<process>-<16 hexadecimal digits>.copy.new", as NewCopyPath and the writer name it.
    const QString suffix = QLatin1String(kCopySuffix) + QLatin1String(kNewSuffix);
    if (!fileName.endsWith(suffix))
        return false;
    const QStringView stem = QStringView(fileName).left(fileName.size() - suffix.size());
    const qsizetype dash = stem.indexOf(QLatin1Char('-'));
    constexpr qsizetype kRandomDigits = 16;
    if (dash <= 0 || stem.size() - dash - 1 != kRandomDigits)
        return false;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem[i];
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = digit || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (i != dash && !(i < dash ? digit : hex))
            return false;
    }
    return true;
}

bool SettleNewCopies(const QFileInfoList& files)
{
    bool settled = false;
    for (const QFileInfo& file : files) {
        if (!IsNewCopyName(file.fileName()))
            continue;
        const QString newPath = file.filePath();
        const QString copyPath = newPath.chopped(static_cast<qsizetype>(std::strlen(kNewSuffix)));
        // The writer takes the copy's lock before its first write and keeps it while it runs.
        QLockFile lock(copyPath + QLatin1String(kLockSuffix));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        const std::string from = Encoded(newPath);
        struct stat info {};
        if (::lstat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Read as a copy is, bounded and without following a link; whole only when its last
        // record is there and every check holds.
        if (ReadCopy(newPath).status == RecoveryFileContent::Status::Whole)
            ::rename(from.c_str(), Encoded(copyPath).c_str());
        else
            ::unlink(from.c_str());
        settled = true;
    }
    return settled;
}

bool SameDrawing(const GlyphPattern& a, const GlyphPattern& b)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        if (a.Cell(cell) != b.Cell(cell))
            return false;
    return true;
}

std::string Encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The system's reason for an error number, in the user's language.
QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes every byte, taking up interrupted and short writes; the error number, or 0.
int WriteFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (wrote == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return 0;
}

std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The folder and every folder above it; the error number, or 0.
int MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? error.value() : 0;
}


CopyBytes ReadCopyBytes(const QString& path)
{
    CopyBytes read;
    const int fd = ::open(Encoded(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A link (ELOOP) is no copy of the editor's; a file that cannot be opened is damage.
        read.status = errno == ELOOP ? RecoveryFileContent::Status::Foreign : RecoveryFileContent::Status::Damaged;
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.status = RecoveryFileContent::Status::Foreign;
    } else if (static_cast<std::uint64_t>(info.st_size) > kLargestCopy) {
        read.status = RecoveryFileContent::Status::Foreign;
    } else {
        try {
            read.bytes = ReadToEnd(fd, static_cast<std::size_t>(info.st_size), kLargestCopy);
        } catch (const std::system_error& error) {
            read.status = error.code().value() == EFBIG ? RecoveryFileContent::Status::Foreign
                                                        : RecoveryFileContent::Status::Damaged;
        }
    }
    ::close(fd);
    return read;
}

RecoveryFileContent ReadCopy(const QString& path, const RecoveredListings* pairListings)
{
    CopyBytes read = ReadCopyBytes(path);
    if (read.status != RecoveryFileContent::Status::Whole) {
        RecoveryFileContent content;
        content.status = read.status;
        return content;
    }
    return ReadRecoveryFile(read.bytes.View(), pairListings);
}

std::int64_t TimeOf(const struct stat& info)
{
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}


}  // namespace pemra::recovery_files
