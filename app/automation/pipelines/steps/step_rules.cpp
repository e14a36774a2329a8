#include "app/automation/pipelines/steps/step_rules.h"

#include "app/automation/pipelines/steps/step_settings.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vlx {

std::optional<HomeMediaKind> homeMediaKind(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QString fileName = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    const QString stem = QFileInfo(fileName).completeBaseName();
    if (nonVideoMediaKind(path) == LibraryFileKind::photo) {
        static const QRegularExpression artwork(
            QStringLiteral("^(?:.*[-_. ])?(?:poster|folder|cover|fanart|backdrop|background|banner|logo|clearlogo|"
                           "clearart|disc|discart|landscape|thumb|keyart|characterart)\\d*$|^season[ ._-]?(?:\\d+|all|"
                           "specials)"),
            QRegularExpression::CaseInsensitiveOption);
        if (artwork.match(stem).hasMatch()) return std::nullopt;
        return HomeMediaKind::Photo;
    }
    if (!isSafeVideoPath(path)) return std::nullopt;
    static const QRegularExpression camera(
        QStringLiteral("^(?:(?:pxl|img|vid|mvimg|dsc[nf]?|gopr|gh\\d\\d|dji|mov|mvi|dcim|screen[ _-]?recording|"
                       "whatsapp[ _]video|signal|snapchat|trim|video)[ _-]?\\d|\\d{8}[ _-]?\\d{6}|\\d{9,}|"
                       "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression episode(QStringLiteral("[Ss]\\d{1,3}[ ._-]?[Ee]\\d{1,4}|\\b\\d{1,2}x\\d{2,3}\\b"));
    if (camera.match(fileName).hasMatch() && !episode.match(fileName).hasMatch()) return HomeMediaKind::Video;
    return std::nullopt;
}

std::optional<PipelineStepResult> videoCheck(const PipelineStepInput& input, const QString& what) {
    if (!settingFlagOn(input.step.settings, "skipIfNotVideo") || isSafeVideoPath(input.currentPath))
        return std::nullopt;
    return PipelineStepResult::skipped(QStringLiteral("Not a video file — %1 skipped per §9.2").arg(what));
}

std::optional<PipelineStepResult> sourceCheck(const QString& path) {
    if (QFileInfo(path).isFile()) return std::nullopt;
    return PipelineStepResult::failed(QStringLiteral("Source file no longer exists: ") + path);
}

bool staysInsideFolder(const QString& path, const QString& folder) {
    return isInsideFolder(canonicalLibraryPath(path), canonicalLibraryPath(folder));
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1StringView(".") && name != QLatin1StringView("..") &&
           !name.contains(u'/') && !name.contains(QChar(u'\0'));
}

}  // namespace vlx
