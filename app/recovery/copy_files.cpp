#include "copy_files.h"

#include "file_bytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
