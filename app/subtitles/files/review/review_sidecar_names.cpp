/*
 * Builds the names under which subtitles are stored beside their video, using the shared sidecar
 * grammar, and creates no file itself.
 */
#include "app/subtitles/files/review/review_sidecar_names.h"

#include "app/subtitles/files/sidecar_name_grammar.h"

#include <QFile>
#include <QFileInfo>

namespace vlx {
namespace {

constexpr qsizetype kLongestReviewNameBytes = 255;

}  // namespace

Result<QString> freeGeneratedSidecarName(const QString& videoPath, const std::optional<QString>& language) {
    return freeSidecarName(QStringLiteral("srt"), language.value_or(QString()), videoPath);
}

Result<QString> reviewSidecarName(int n, const QString& format, const std::optional<QString>& language,
                                  const QString& convention, const QString& videoPath) {
    const QString name = buildSidecarName(n, false, format, language.value_or(QString()), convention, videoPath);
    // The limit counts encoded bytes, not characters: in UTF-8 an "é" takes two, so 200 characters
    // may be too long. The error ends the caller's search at once, without trying higher numbers.
    if (QFile::encodeName(name).size() > kLongestReviewNameBytes) {
        return tl::make_unexpected(
            QStringLiteral("A subtitle of %1 would get a name longer than the file system allows; shorten the "
                           "video's name first.")
                .arg(QFileInfo(videoPath).fileName()));
    }
    return QFileInfo(videoPath).absolutePath() + u'/' + name;
}

}  // namespace vlx
