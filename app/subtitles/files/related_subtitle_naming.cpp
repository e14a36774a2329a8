#include "app/subtitles/files/related_subtitle_naming.h"

#include "app/subtitles/files/sidecar_name_grammar.h"
#include "app/yard/relations/derived_names.h"

namespace vlx {

void installRelatedSubtitleNaming() {
    relatedSubtitleNamingHook().fill([](const QString& newBasePath, const QString& subtitlePath,
                                        const QString& relationKind,
                                        const QVariantMap& metadata) -> std::optional<DerivedNamePlan> {
        const std::optional<RelatedSubtitleRename> target =
            relatedSubtitleTarget(newBasePath, subtitlePath, relationKind, metadata);
        if (!target) return std::nullopt;
        // The name is what follows the subtitle's own folder: a stem that
        // holds a "/" keeps it, and the Yard refuses such a name.
        const QString folder = subtitlePath.left(subtitlePath.lastIndexOf(u'/') + 1);
        if (!target->targetPath.startsWith(folder)) return std::nullopt;
        return DerivedNamePlan{target->sourcePath, target->targetPath.mid(folder.size()), target->relationKind,
                               target->note};
    });
}

}  // namespace vlx
