/*
 * Holds the checks that steps make before they touch a file. Those returning an optional result
 * answer none for "carry on" and a finished result for "stop here".
 */
#include "app/automation/pipelines/steps/step_rules.h"

#include "app/automation/pipelines/steps/step_settings.h"
#include "app/catalog/names/name_keys.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/file_name_split.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vlx {

std::optional<HomeMediaKind> homeMediaKind(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    // Splits at both kinds of slash, so a path written with backslashes gives its last part too.
    const QString fileName = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    const QString stem = fileStemOf(fileName);
    if (nonVideoMediaKind(path) == LibraryFileKind::photo) {
        // An artwork word must be the whole stem or follow a separator, with digits allowed after
        // it: "Film-poster2" is artwork, "Discover" is a photo. The season branch has no end
        // anchor, so "season01-banner" matches as well.
        static const QRegularExpression artwork(
            QStringLiteral("^(?:.*[-_. ])?(?:poster|folder|cover|fanart|backdrop|background|banner|logo|clearlogo|"
                           "clearart|disc|discart|landscape|thumb|keyart|characterart)\\d*$|^season[ ._-]?(?:\\d+|all|"
                           "specials)"),
            QRegularExpression::CaseInsensitiveOption);
        if (artwork.match(stem).hasMatch()) return std::nullopt;
        return HomeMediaKind::Photo;
    }
    if (!isSafeVideoPath(path)) return std::nullopt;
    // A camera-style name that also carries an episode marker is left to the normal look-up.
    if (cameraNamePattern().match(fileName).hasMatch() && !cameraEpisodeMarkerPattern().match(fileName).hasMatch())
        return HomeMediaKind::Video;
    return std::nullopt;
}

std::optional<PipelineStepResult> videoCheck(const PipelineStepInput& input, const QString& what) {
    if (!settingFlagOn(input.step.settings, "skipIfNotVideo") || isSafeVideoPath(input.currentPath))
        return std::nullopt;
    return PipelineStepResult::skipped(QStringLiteral("Not a video file — %1 skipped per §9.2").arg(what));
}

std::optional<PipelineStepResult> sourceCheck(const QString& path) {
    // A folder at this path counts as missing too, because only a file passes.
    if (QFileInfo(path).isFile()) return std::nullopt;
    return PipelineStepResult::failed(QStringLiteral("Source file no longer exists: ") + path);
}

bool staysInsideFolder(const QString& path, const QString& folder) {
    return isInsideFolder(canonicalLibraryPath(path), canonicalLibraryPath(folder));
}

bool isPlainFileName(const QString& name) {
    // NUL is refused because system file calls would end the name there.
    return !name.isEmpty() && name != QLatin1StringView(".") && name != QLatin1StringView("..") &&
           !name.contains(u'/') && !name.contains(QChar(u'\0'));
}

}  // namespace vlx
