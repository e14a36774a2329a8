/*
 * Works out the file name a derived file takes when its parent gets a new stem. planDerivedName
 * picks the rule by relation kind: subtitles go out through a replaceable hook, transcodes and
 * screenshots have helpers that can take a tag or number from the current name, and the other
 * kinds get a fixed ending. Whatever the rule gives must then pass one shared check for a plain
 * file name. An empty result means there is no plan for that child.
 */
#include "app/yard/relations/derived_names.h"

#include "app/catalog/scan/file_kinds.h"

#include <QRegularExpression>

#include <utility>

namespace vlx {

namespace {

QString lastComponent(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A name the child can take inside its own folder: never a path, never "."
// or "..", never a NUL (a language tag is outside text).
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<QString> trimmedTag(const std::optional<QString>& tag) {
    if (!tag) return std::nullopt;
    const QString trimmed = tag->trimmed();
    // A blank tag counts as missing, so the caller's fallback still runs and no name gets two dots
    // in a row.
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

std::optional<QString> capturedLowerCase(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // Group 1 leaves out the dot, which the caller puts back: ".720P" gives "720p".
    return match.captured(1).toLower();
}

DerivedNamePlan planOf(const QString& childPath, const QString& newName, const MediaRelation& relation,
                       std::optional<QString> label) {
    return DerivedNamePlan{childPath, newName, relation.relationKind, std::move(label)};
}

std::optional<DerivedNamePlan> screenshotDerivedName(const QString& stem, const QString& childPath,
                                                     const MediaRelation& relation) {
    static const QRegularExpression numbered(QStringLiteral("-(thumb|screenshot)(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString extension = fileExtension(childPath);
    const QRegularExpressionMatch match = numbered.match(derivedFileStem(childPath));
    // Both words turn into "thumb" and the number is kept: under the stem "Show",
    // "Old-screenshot12.jpg" becomes "Show-thumb12.jpg", and "Old.jpg" becomes "Show-thumb.jpg".
    const QString label = match.hasMatch() ? QStringLiteral("thumb") + match.captured(2) : QStringLiteral("thumb");
    return planOf(childPath, stem + QLatin1Char('-') + label + extension, relation, label);
}

// The tags a subtitle's name is made from, as the relation stored them.
QVariantMap subtitleMetadata(const MediaRelation& relation) {
    const MediaRelationVariantTags tags = readVariantTags(relation.variantTagsJson);
    QVariantMap metadata;
    // Tags that are not set stay out of the map, so the hook can tell a missing tag from a stored
    // one.
    if (tags.language) metadata.insert(QStringLiteral("language"), *tags.language);
    if (tags.forced) metadata.insert(QStringLiteral("forced"), *tags.forced);
    return metadata;
}

}  // namespace

QString derivedFileStem(const QString& path) {
    const QString name = lastComponent(path);
    return name.left(name.size() - fileExtension(path).size());
}

AreaHook<std::optional<DerivedNamePlan>(const QString& newBasePath, const QString& subtitlePath,
                                        const QString& relationKind, const QVariantMap& metadata)>&
relatedSubtitleNamingHook() {
    // A function-local static is built on first use, so the hook can be filled during start-up
    // whatever the order of other globals; the reference lets the filler and planDerivedName share
    // it.
    static AreaHook<std::optional<DerivedNamePlan>(const QString&, const QString&, const QString&, const QVariantMap&)>
        hook;
    return hook;
}

std::optional<DerivedNamePlan> transcodeDerivedName(const QString& stem, const QString& childPath,
                                                    const MediaRelation& relation,
                                                    const MediaRelationVariantTags& tags) {
    static const QRegularExpression tagInName(QStringLiteral("\\.(\\d{3,4}p|4k|2160p|hdr|sdr|dv|dolbyvision)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString extension = fileExtension(childPath);
    // planDerivedName tests this too, but the function is declared in the header and can be called
    // directly.
    if (extension.isEmpty()) return std::nullopt;
    // The stored tag wins and keeps its letter case; the current name is searched only without
    // one. With no stored tag and the new stem "New", "Old.720P.mkv" becomes "New.720p.mkv" and
    // "Old.mkv" becomes "New.mkv".
    std::optional<QString> tag = trimmedTag(tags.resolution);
    if (!tag) tag = capturedLowerCase(tagInName, derivedFileStem(childPath));
    const QString newName = tag ? QString(stem + QLatin1Char('.') + *tag + extension) : QString(stem + extension);
    return planOf(childPath, newName, relation, tag);
}

std::optional<DerivedNamePlan> planDerivedName(const QString& childPath, const QString& stem,
                                               const MediaRelation& relation) {
    const QString trimmedStem = stem.trimmed();
    if (trimmedStem.isEmpty()) return std::nullopt;
    const QString& kind = relation.relationKind;
    const QString extension = fileExtension(childPath);
    // An NFO is exempt because its rule writes ".nfo" itself and does not reuse the child's
    // extension.
    if (kind != QLatin1String(kNfoFor) && extension.isEmpty()) return std::nullopt;

    std::optional<DerivedNamePlan> plan;
    if (kind == QLatin1String(kSubtitleOf)) {
        // The + 1 keeps the slash: for "/tv/Old.en.srt" and the stem "New" the hook is given
        // "/tv/New".
        plan = relatedSubtitleNamingHook()(childPath.left(childPath.lastIndexOf(QLatin1Char('/')) + 1) + trimmedStem,
                                           childPath, kind, subtitleMetadata(relation));
    } else if (kind == QLatin1String(kTranscodeOf)) {
        plan = transcodeDerivedName(trimmedStem, childPath, relation, readVariantTags(relation.variantTagsJson));
    } else if (kind == QLatin1String(kNfoFor)) {
        plan = planOf(childPath, trimmedStem + QLatin1String(".nfo"), relation, std::nullopt);
    } else if (kind == QLatin1String(kPosterFor)) {
        plan =
            planOf(childPath, trimmedStem + QLatin1String("-poster") + extension, relation, QStringLiteral("poster"));
    } else if (kind == QLatin1String(kThumbnailFor)) {
        plan = planOf(childPath, trimmedStem + QLatin1String("-thumb") + extension, relation, QStringLiteral("thumb"));
    } else if (kind == QLatin1String(kScreenshotFor)) {
        plan = screenshotDerivedName(trimmedStem, childPath, relation);
    }
    // An unknown kind arrives here without a plan. The name check covers the hook's answer as well
    // as the stem: "A/B" would give "A/B.nfo", which points outside the child's folder, so it is
    // refused.
    if (!plan || !isPlainFileName(plan->newName)) return std::nullopt;
    return plan;
}

QString relationKindLabel(const QString& relationKind) {
    static const std::pair<const char*, const char*> labels[] = {
        {kSubtitleOf, "Subtitle"}, {kTranscodeOf, "Transcode"},  {kNfoFor, "Metadata (NFO)"},
        {kPosterFor, "Poster"},    {kThumbnailFor, "Thumbnail"}, {kScreenshotFor, "Screenshot"},
    };
    for (const auto& [kind, label] : labels) {
        if (relationKind == QLatin1String(kind)) return QString::fromLatin1(label);
    }
    return relationKind;
}

bool isLargeCascade(int candidateCount) {
    // The limit itself is still small: 20 files pass without typing, 21 do not.
    return candidateCount > kLargeCascadeSize;
}

}  // namespace vlx
