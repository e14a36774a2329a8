#include "app/track_record/conversion_entries.h"

#include "app/track_record/entry_details.h"

#include <QFileInfo>

#include <functional>

namespace vlx {
namespace {

// How far before a conversion the record of its original may lie when the
// conversion did not say where the original went.
constexpr qint64 kPartnerWindowSeconds = 120;

const QString kReplace = QStringLiteral("transcode-replace");
const QString kCreate = QStringLiteral("transcode-create");
const QString kArchive = QStringLiteral("transcode-archive-original");
const QString kDelete = QStringLiteral("transcode-delete-original");
const QString kTrash = QStringLiteral("trash");
// A video rewritten with new tags, its original kept in the trash: undone as
// a replacing conversion.
const QString kEmbed = QStringLiteral("metadata_embed");

bool replacesItsOriginal(const QString& changeType) {
    return changeType == kReplace || changeType == kEmbed;
}

// The kind of fate an entry of this type records; empty for other types.
QString fateKindOf(const QString& changeType) {
    if (changeType == kArchive) return QStringLiteral("archive");
    if (changeType == kTrash) return QStringLiteral("trash");
    if (changeType == kDelete) return QStringLiteral("deleted");
    return {};
}

bool isFateKind(const QString& kind) {
    return kind == u"archive" || kind == u"trash" || kind == u"deleted";
}

// An entry that may record what became of the conversion's original: older,
// still active, from the same tool and about the same file. A batch converts
// many files within seconds, so the file itself must match, never only the time.
bool mayRecordOriginalOf(const TrackRecordEntry& candidate, const TrackRecordEntry& conversion) {
    return candidate.id < conversion.id && !candidate.revertedAt && candidate.source == conversion.source &&
           canonicalPathOf(candidate.sourcePath) == canonicalPathOf(conversion.sourcePath) &&
           !fateKindOf(candidate.changeType).isEmpty();
}

std::optional<TrackRecordEntry> latestOf(const std::vector<TrackRecordEntry>& all,
                                         const std::function<bool(const TrackRecordEntry&)>& accepts) {
    std::optional<TrackRecordEntry> latest;
    for (const TrackRecordEntry& entry : all) {
        if (accepts(entry) && (!latest || entry.id > latest->id)) latest = entry;
    }
    return latest;
}

}  // namespace

std::optional<ConversionOriginalFate> conversionOriginalFate(const TrackRecordEntry& conversion,
                                                             const std::vector<TrackRecordEntry>& all) {
    if (!replacesItsOriginal(conversion.changeType)) return std::nullopt;
    const nlohmann::json details = detailsObjectOf(conversion);
    const std::optional<QString> keptIn = textMember(details, "keptIn");
    const std::optional<QString> kept = textMember(details, "kept");

    // Set aside beside the converted file, to be deleted or trashed next: a
    // trash move that pointed the entry at its trashed path, or a later entry
    // of the same tool that took it from the original's name, holds it;
    // without either it is still under its set-aside name.
    if (keptIn == u"aside") {
        if (const std::optional<QString> trashed = textMember(details, "trashPath"))
            return ConversionOriginalFate{QStringLiteral("trash"), *trashed, std::nullopt};
        const std::optional<TrackRecordEntry> later = latestOf(all, [&](const TrackRecordEntry& entry) {
            return entry.id > conversion.id && !entry.revertedAt && entry.source == conversion.source &&
                   canonicalPathOf(entry.sourcePath) == canonicalPathOf(conversion.sourcePath) &&
                   !fateKindOf(entry.changeType).isEmpty();
        });
        if (later) {
            const QString kind = fateKindOf(later->changeType);
            return ConversionOriginalFate{kind, kind == u"deleted" ? QString() : later->targetPath, later};
        }
        if (!kept) return std::nullopt;
        return ConversionOriginalFate{*keptIn, *kept, std::nullopt};
    }
    if (keptIn && isFateKind(*keptIn)) {
        const std::optional<TrackRecordEntry> related = latestOf(all, [&](const TrackRecordEntry& entry) {
            return mayRecordOriginalOf(entry, conversion) && fateKindOf(entry.changeType) == *keptIn &&
                   (!kept || canonicalPathOf(entry.targetPath) == canonicalPathOf(*kept));
        });
        ConversionOriginalFate fate{*keptIn, {}, related};
        if (*keptIn != u"deleted") fate.place = kept ? *kept : (related ? related->targetPath : QString());
        return fate;
    }

    const QDateTime earliest = conversion.changedAt.addSecs(-kPartnerWindowSeconds);
    const std::optional<TrackRecordEntry> related = latestOf(all, [&](const TrackRecordEntry& entry) {
        return mayRecordOriginalOf(entry, conversion) && entry.changedAt <= conversion.changedAt &&
               entry.changedAt >= earliest;
    });
    if (!related) return std::nullopt;
    const QString kind = fateKindOf(related->changeType);
    return ConversionOriginalFate{kind, kind == u"deleted" ? QString() : related->targetPath, related};
}

std::optional<TrackRecordEntry> conversionTrashOwner(const TrackRecordEntry& trashEntry,
                                                     const std::vector<TrackRecordEntry>& all) {
    if (trashEntry.changeType != kTrash) return std::nullopt;
    return conversionOwnerOf(trashEntry, all);
}

bool isConversionEntry(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all) {
    const QString& type = entry.changeType;
    if (replacesItsOriginal(type) || type == kCreate || type == kArchive || type == kDelete) return true;
    return conversionTrashOwner(entry, all).has_value();
}

std::optional<ConversionUndoKind> conversionUndoKind(const TrackRecordEntry& entry,
                                                     const std::vector<TrackRecordEntry>& all) {
    const QString& type = entry.changeType;
    if (type == kCreate) return ConversionUndoKind::copy;
    if (replacesItsOriginal(type)) {
        const std::optional<ConversionOriginalFate> fate = conversionOriginalFate(entry, all);
        if (!fate || fate->kind == u"deleted") return std::nullopt;
        return ConversionUndoKind::original;
    }
    if (const std::optional<TrackRecordEntry> owner = conversionOwnerOf(entry, all)) {
        return conversionUndoKind(*owner, all);
    }
    if (type == kArchive) return ConversionUndoKind::original;
    return std::nullopt;
}

TrackRecordEntry metadataEmbedEntry(const QString& path, const QString& source, const QDateTime& changedAt,
                                    const QString& details) {
    TrackRecordEntry entry;
    entry.sourcePath = path;
    entry.targetPath = path;
    entry.originalFileName = QFileInfo(path).fileName();
    entry.newFileName = entry.originalFileName;
    entry.sourceDirectory = QFileInfo(path).absolutePath();
    entry.changedAt = changedAt;
    entry.source = source;
    entry.changeType = kEmbed;
    entry.details = details;
    return entry;
}

std::optional<TrackRecordEntry> conversionOwnerOf(const TrackRecordEntry& partner,
                                                  const std::vector<TrackRecordEntry>& all) {
    if (fateKindOf(partner.changeType).isEmpty()) return std::nullopt;
    const QString partnerSource = canonicalPathOf(partner.sourcePath);
    std::optional<TrackRecordEntry> owner;
    for (const TrackRecordEntry& entry : all) {
        // Usually older than its conversion; one that moved a set-aside
        // original on is newer.
        if (entry.id == partner.id || !replacesItsOriginal(entry.changeType) || entry.revertedAt) continue;
        if (entry.source != partner.source || canonicalPathOf(entry.sourcePath) != partnerSource) continue;
        if (owner && owner->id < entry.id) continue;
        const std::optional<ConversionOriginalFate> fate = conversionOriginalFate(entry, all);
        if (fate && fate->related && fate->related->id == partner.id) owner = entry;
    }
    return owner;
}

}  // namespace vlx
