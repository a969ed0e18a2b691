// Writes the icon into an icon theme folder, for installing with the desktop entry:
//   write_icon_files <theme folder> <icon name>
// makes <theme folder>/<n>x<n>/apps/<icon name>.png for every size of the window's icon and
// <theme folder>/scalable/apps/<icon name>.svg.
#include "window_icon.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

QByteArray EncodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

bool WriteFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (bytes.isEmpty() || !QDir().mkpath(folder))
        return false;
    QSaveFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <theme folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : pemra::kIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        if (!WriteFile(folder, name + QStringLiteral(".png"), EncodePng(pemra::DrawIcon(size)))) {
            std::fprintf(stderr, "%s: cannot write the %d-pixel icon into %s\n", argv[0], size, argv[1]);
            return 1;
        }
    }
    if (!WriteFile(theme + QStringLiteral("/scalable/apps"), name + QStringLiteral(".svg"), pemra::IconSvg())) {
        std::fprintf(stderr, "%s: cannot write the scalable icon into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
