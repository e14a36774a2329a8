#include "app/core/media_tool_input.h"

#include "app/core/file_name_split.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vlx {
namespace {

// The extensions by which FFmpeg's image2 demuxer claims a file. Given such a
// path with a "%", "*", "?", "[" or "{" anywhere in it, the tools take the image2
// demuxer and read the name as a pattern of other files' names
// ("100%done.jpg" reads "1002one.jpg"). Other pictures are left to the tools'
// reading of their first bytes: image2 named outright decodes by extension,
// and a JPEG saved as ".png" would no longer read. A GIF has its own
// demuxer, which no name turns into a pattern.
bool readsAsPicturePattern(const QString& path) {
    static const QStringList extensions{
        QStringLiteral("bmp"), QStringLiteral("dpx"),  QStringLiteral("exr"), QStringLiteral("j2c"),
        QStringLiteral("j2k"), QStringLiteral("jls"),  QStringLiteral("jp2"), QStringLiteral("jpeg"),
        QStringLiteral("jpg"), QStringLiteral("jxl"),  QStringLiteral("pam"), QStringLiteral("pbm"),
        QStringLiteral("pcx"), QStringLiteral("pfm"),  QStringLiteral("pgm"), QStringLiteral("png"),
        QStringLiteral("ppm"), QStringLiteral("qoi"),  QStringLiteral("sgi"), QStringLiteral("svg"),
        QStringLiteral("tga"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("xbm"), QStringLiteral("xwd")};
    const QFileInfo info(path);
    static const QRegularExpression patternCharacter(QStringLiteral("[%*?\\[{]"));
    return extensions.contains(fileExtensionOf(info.fileName()).toLower()) &&
           info.absoluteFilePath().contains(patternCharacter);
}

}  // namespace

QStringList localInputsOnly() {
    return {QStringLiteral("-protocol_whitelist"), QStringLiteral("file,pipe")};
}

QString mediaInputArgument(const QString& path) {
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QStringList localInput(const QString& path) {
    QStringList arguments = localInputsOnly();
    if (readsAsPicturePattern(path)) {
        arguments << QStringLiteral("-f") << QStringLiteral("image2") << QStringLiteral("-pattern_type")
                  << QStringLiteral("none");
    }
    return arguments + QStringList{QStringLiteral("-i"), mediaInputArgument(path)};
}

}  // namespace vlx
