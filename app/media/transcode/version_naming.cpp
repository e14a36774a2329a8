/*
 * Checks the tags users type for converted files and builds the file names that carry them. A
 * typed tag is only trimmed and must pass the check beforehand, while a profile name is rewritten
 * until it fits the same rules.
 */
#include "app/media/transcode/version_naming.h"

#include "app/core/file_name_split.h"
#include "app/core/path_style.h"

namespace vlx {

namespace {

bool isRefusedTagCharacter(QChar c) {
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c);
}

// Turns "H.265 / 1080p" into "H.265---1080p". Any result that is not empty passes
// isValidVersionTag.
QString tagFromProfileName(const QString& name) {
    QString tag;
    for (const QChar c : name) tag += (c == u' ' || isRefusedTagCharacter(c)) ? QChar(u'-') : c;
    while (tag.contains(QLatin1String(".."))) tag.replace(QLatin1String(".."), QLatin1String("-"));
    if (tag.startsWith(u'.')) tag[0] = u'-';
    return tag;
}

QString baseNameOf(const QString& path) {
    const PathStyle style = pathStyleOf(path);
    qsizetype start = path.size();
    while (start > 0 && !isSeparatorIn(style, path[start - 1])) --start;
    return fileStemOf(path.mid(start));
}

}  // namespace

bool isValidVersionTag(const QString& tag) {
    if (tag.isEmpty() || tag.startsWith(u'.') || tag.contains(QLatin1String(".."))) return false;
    for (const QChar c : tag) {
        if (isRefusedTagCharacter(c)) return false;
    }
    return true;
}

Result<void> checkVersionTag(TranscodeOutputMode mode, const QString& tagText) {
    const QString tag = tagText.trimmed();
    // An empty tag passes because versionedFileName puts the profile's name in its place. Both
    // functions trim the text first, so they judge the same tag.
    if (mode != TranscodeOutputMode::spawnVersion || tag.isEmpty() || isValidVersionTag(tag)) return {};
    return tl::make_unexpected(
        QStringLiteral("A tag cannot hold any of \\ / : * ? \" < > |, start with a dot, or contain \"..\"."));
}

QString versionedFileName(const QString& path, const TranscodeProfile& profile, TranscodeOutputMode mode,
                          const QString& tagText) {
    const QString base = baseNameOf(path);
    const QString extension = profile.outputContainer;
    if (mode == TranscodeOutputMode::replaceOriginal) return base + u'.' + extension;
    const QString typed = tagText.trimmed();
    const QString tag = typed.isEmpty() ? tagFromProfileName(profile.name) : typed;
    // With the base "Clip", the container "mp4" and no typed tag, a profile called "Small file"
    // gives "Clip [Small-file].mp4". A typed "my cut" keeps its blank.
    return QStringLiteral("%1 [%2].%3").arg(base, tag, extension);
}

}  // namespace vlx
