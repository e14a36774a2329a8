/*
 * Builds the sentences shown before duplicates are deleted, from a plan or a single copy and from
 * whether the trash is on. Both confirmations fill the same struct and leave saveBox unset when
 * there is no track to save. Singular and plural forms go through pluralPart, and the list of kept
 * copies is worded by keptCopiesParagraph, which needs a plan with at least one file to delete.
 * Nothing is stored between calls.
 */
#include "app/trash/duplicates/duplicate_cleanup_texts.h"

#include "app/core/formatters.h"

namespace vlx {
namespace {

// Exactly 1 takes the first form, so 0 reads as a plural ("0 files"). The parts may be word
// endings or whole words, and either may be empty.
QString pluralPart(qint64 count, const char* one, const char* many) {
    return QString::fromUtf8(count == 1 ? one : many);
}

// "It keeps <path>[, <path>] and <path>." naming the kept copies in plan
// order, the first three and then how many more; and what follows them.
QString keptCopiesParagraph(const RecommendationPlan& plan) {
    constexpr qsizetype kNamed = 3;
    QStringList kept;
    for (const DuplicateGroupMember& copy : plan.filesToDelete) {
        const auto keeper = plan.keptCopyByPath.find(copy.path);
        // Several files can share one kept copy, so a path already listed is not named again.
        if (keeper != plan.keptCopyByPath.end() && !kept.contains(keeper->second.path)) kept << keeper->second.path;
    }
    QStringList named = kept.mid(0, kNamed);
    // takeLast() needs a non-empty list. The caller sees to that by asking for this paragraph only
    // when the plan has files to delete, each of which has a kept copy in a plan from
    // planRecommendations.
    QString last = named.takeLast();
    // With more than three kept copies, the third goes back into the list and the count takes the
    // last place. Five copies A to E give "A, B, C and 2 more"; three give "A, B and C"; one gives
    // just "A".
    if (kept.size() > kNamed) {
        named << last;
        last = QStringLiteral("%1 more").arg(kept.size() - kNamed);
    }
    const QString list = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral(
               "It keeps %1. A subtitle or other file named after a copy that goes takes the kept "
               "copy's name when that copy has none.")
        .arg(list);
}

}  // namespace

CleanupConfirmation applyConfirmation(const RecommendationPlan& plan, bool trashOn, int tracksToSave,
                                      int filesWithTracks) {
    const int groups = plan.groupCount;
    // Counts distinct paths, so it can be lower than the number of groups: two groups that keep
    // the same copy read "Across 2 groups, this keeps the 1 recommended copy".
    const auto kept = qint64(plan.keptPaths.size());
    const auto files = qint64(plan.filesToDelete.size());
    const QString them = pluralPart(files, "it", "them");
    CleanupConfirmation texts;
    texts.title = QStringLiteral("Apply recommendations?");
    // Each arg() call fills the lowest-numbered marker still left, so the calls must stay in the
    // order of the numbers. With the trash on, one group, one kept copy and two files, this reads
    // "Across 1 group, this keeps the 1 recommended copy and moves the other 2 files (size) to the
    // trash, taking them out of the library."
    texts.paragraphs << QStringLiteral(
                            "Across %1 group%2, this keeps the %3 recommended cop%4 and %5 the other %6 "
                            "file%7 (%8)%9, taking %10 out of the library.")
                            .arg(groups)
                            .arg(pluralPart(groups, "", "s"))
                            .arg(kept)
                            .arg(pluralPart(kept, "y", "ies"))
                            .arg(trashOn ? QStringLiteral("moves") : QStringLiteral("permanently deletes"))
                            .arg(files)
                            .arg(pluralPart(files, "", "s"))
                            .arg(formatByteSize(plan.bytes))
                            .arg(trashOn ? QStringLiteral(" to the trash") : QString())
                            .arg(them);
    if (!plan.filesToDelete.empty()) texts.paragraphs << keptCopiesParagraph(plan);
    texts.paragraphs << (trashOn ? QStringLiteral("Put %1 back from Cleanup → Trash or the Track Record if you change "
                                                  "your mind. A file that cannot be moved to the trash is left where "
                                                  "it is.")
                                       .arg(them)
                                 // The subject form: "so they cannot", never "so them cannot".
                                 : QStringLiteral("The trash is turned off in Settings → Storage & Backups, so %1 "
                                                  "cannot be put back.")
                                       .arg(pluralPart(files, "it", "they")));
    // The noun and the verb take opposite endings: one file with tracks gives "the kept copy
    // lacks", two give "the kept copies lack".
    if (tracksToSave >= 1)
        texts.saveBox = QStringLiteral("First save the %1 subtitle track%2 the kept cop%3 lack%4 to files beside them")
                            .arg(tracksToSave)
                            .arg(pluralPart(tracksToSave, "", "s"))
                            .arg(pluralPart(filesWithTracks, "y", "ies"))
                            .arg(pluralPart(filesWithTracks, "s", ""));
    texts.confirmButton =
        trashOn ? QStringLiteral("Move %1 %2 to trash").arg(files).arg(pluralPart(files, "file", "files"))
                : QStringLiteral("Delete %1 %2 permanently").arg(files).arg(pluralPart(files, "file", "files"));
    return texts;
}

CleanupConfirmation deleteOneConfirmation(const QString& copyName, bool trashOn, const TrackInventory& tracks,
                                          const QString& referenceName) {
    CleanupConfirmation texts;
    texts.title = trashOn ? QStringLiteral("Move this duplicate to the trash?")
                          : QStringLiteral("Delete this duplicate permanently?");
    texts.paragraphs << (trashOn ? QStringLiteral("This moves %1 to the trash and takes it out of the library. Put it "
                                                  "back from Cleanup → Trash or the Track Record if you change your "
                                                  "mind.")
                                       .arg(copyName)
                                 : QStringLiteral("This deletes %1 permanently and takes it out of the library. The "
                                                  "trash is turned off in Settings → Storage & Backups, so it cannot "
                                                  "be put back.")
                                       .arg(copyName));
    // The three texts go into one arg() call, which replaces all markers at once, so a percent
    // sign and digit inside a file name are not taken for a marker.
    if (!tracks.empty())
        texts.saveBox =
            QStringLiteral("First save its %1 subtitle%2 to a file beside %3, which has none")
                .arg(subtitleLanguagesText(tracks), pluralPart(qint64(tracks.size()), "", "s"), referenceName);
    texts.confirmButton = trashOn ? QStringLiteral("Move to trash") : QStringLiteral("Delete permanently");
    return texts;
}

QString applyCredentialPrompt(int files) {
    return QStringLiteral("Enter your PIN or password to delete %1 duplicate file%2.")
        .arg(files)
        .arg(pluralPart(files, "", "s"));
}

QString deleteOneCredentialPrompt() {
    return QStringLiteral("Enter your PIN or password to delete this library entry.");
}

}  // namespace vlx
