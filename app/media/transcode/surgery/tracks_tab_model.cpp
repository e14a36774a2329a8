/*
 * Holds the logic of the Tracks tab as plain functions over a list of candidate rows, with no
 * state of its own. makeTrackPlans must run first, because the row kinds, savings, counts, sorting
 * and texts are read from the plan it stores in each row. tracksRowKindOf is the one place that
 * sorts rows into kinds, and selection, counts, filtering and the summary all build on it.
 * estimatedSavingBytes does the same for space, with no value meaning unknown, a state the totals
 * and texts carry along instead of treating it as 0. Selections are sets of row paths that are
 * passed in and returned anew.
 */
#include "app/media/transcode/surgery/tracks_tab_model.h"

#include "app/core/formatters.h"

#include "app/browse/video_picker/library_picker.h"
#include "app/identify/chosen_names/name_choices.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

constexpr qint64 kMebibyte = 1048576;

// Text subtitles weigh almost nothing: dropping one without a known bitrate
// still gives a known estimate. MP4's own text ("tx3g") counts among them.
bool weighsNothing(const MediaTrack& track) {
    // Entries must be in lower case, since the codec is lowered before the lookup.
    static const QStringList textCodecs = {QStringLiteral("subrip"),   QStringLiteral("srt"),
                                           QStringLiteral("ass"),      QStringLiteral("ssa"),
                                           QStringLiteral("mov_text"), QStringLiteral("webvtt"),
                                           QStringLiteral("text"),     QStringLiteral("tx3g")};
    return track.kind == QLatin1String("subtitle") && textCodecs.contains(track.codec.toLower());
}

QString languageListText(const QStringList& codes) {
    if (codes.isEmpty()) return QStringLiteral("no");
    QStringList names;
    for (const QString& code : codes) names << languageName(code);
    return names.join(u'/');
}

// Adds a bare "s" for every count but 1, so 0 gives "0 files"; a noun with another plural form
// does not fit here.
QString plural(int count, const QString& noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

// The known estimates and the number of unknown ones over some rows.
struct SavingTotals {
    // Only a lower bound of the bytes freed while unknown, which counts rows and not bytes, is
    // above 0.
    qint64 known = 0;
    int unknown = 0;
    qint64 sizes = 0;
};

// The size of a picked row is added even when its saving is unknown, so known divided by sizes is
// a true share only when unknown is 0.
template <class Pick>
SavingTotals savingTotals(const std::vector<TrackSurgeryCandidate>& rows, Pick pick) {
    SavingTotals totals;
    for (const TrackSurgeryCandidate& row : rows) {
        if (!pick(row)) continue;
        totals.sizes += row.sizeBytes;
        if (const auto saving = estimatedSavingBytes(row)) {
            totals.known += *saving;
        } else {
            ++totals.unknown;
        }
    }
    return totals;
}

}  // namespace

TrackKeepRules keepRulesOf(const TracksTabRules& rules) {
    TrackKeepRules keep;
    keep.keepAudioLanguages = rules.audioLanguages;
    keep.keepSubtitleLanguages = rules.subtitleLanguages;
    keep.keepForcedSubs = rules.keepForced;
    keep.dropCommentary = rules.dropCommentary;
    keep.keepUntaggedAudio = rules.keepUntagged;
    keep.keepUntaggedSubtitles = rules.keepUntagged;
    keep.defaultSubtitle = rules.defaultSubtitle;
    return keep;
}

// Has to run again after any change to the rules or to a row's inventory: the stored plan does not
// follow them by itself. A refused row gets a plan too, one that carries the reason.
void makeTrackPlans(std::vector<TrackSurgeryCandidate>& rows, const TracksTabRules& rules) {
    const TrackKeepRules keep = keepRulesOf(rules);
    for (TrackSurgeryCandidate& row : rows) row.plan = planTrackSurgery(row.inventory, keep);
}

QString trackSurgeryLabel(const TracksTabRules& rules) {
    return QStringLiteral("Zuzad Odedore · keep %1 audio, %2 subs")
        .arg(languageListText(rules.audioLanguages), languageListText(rules.subtitleLanguages));
}

QString candidateDisplayName(const TrackSurgeryCandidate& row) {
    return basenameWithPreferredCase(row.path, row.fileName);
}

std::optional<qint64> estimatedSavingBytes(const TrackSurgeryCandidate& row) {
    if (!row.plan) return std::nullopt;
    // A refused plan ends here as well, because its dropped list is empty.
    if (row.plan->dropped.empty()) return 0;
    qint64 droppedBitrate = 0;
    for (const MediaTrack& track : row.plan->dropped) {
        if (track.bitrate) {
            droppedBitrate += *track.bitrate;
        } else if (!weighsNothing(track)) {
            // One dropped track of unknown weight makes the whole estimate unknown; a partial sum
            // would look like a full one.
            return std::nullopt;
        }
    }
    // Reached when the dropped tracks are text subtitles without a bitrate. The answer is then
    // known even if the file's own bitrate or size is not.
    if (droppedBitrate == 0) return 0;
    if (!row.bitrateKbps || *row.bitrateKbps <= 0 || row.sizeBytes <= 0) return std::nullopt;
    // Track bitrates are in bits per second and the file's in kilobits, hence the factor 1000.
    // Dropping 640000 from a file of 8000 gives 640000 / 8000000 = 0.08, so a file of 4000000000
    // bytes frees about 320000000.
    const double share = static_cast<double>(droppedBitrate) / (static_cast<double>(*row.bitrateKbps) * 1000.0);
    // The tracks' bitrates can add up to more than the one stored for the file; the clamp keeps
    // the estimate from exceeding the file's size.
    const double bytes = std::clamp(static_cast<double>(row.sizeBytes) * share, 0.0, static_cast<double>(row.sizeBytes));
    return static_cast<qint64>(std::llround(bytes));
}

QString surgerySavingText(std::optional<qint64> bytes) {
    if (!bytes) return QStringLiteral("space freed not known");
    // A size is named from 1048576 bytes on; 1048575 and less, 0 included, get the text below.
    if (*bytes > kMebibyte - 1) return u"frees about " + formatWholeByteSize(*bytes);
    return QStringLiteral("frees under 1 MB");
}

// Dropped tracks make a row runnable whether or not flags change too. With none dropped,
// flagsChange decides between flagOnly and nothingToChange, so only a plan with a refusal reason
// gets past all three tests.
TracksRowKind tracksRowKindOf(const TrackSurgeryCandidate& row) {
    if (!row.plan) return TracksRowKind::noPlan;
    // Each of the three holds only for a plan that was not refused.
    if (canRunSurgery(*row.plan)) return TracksRowKind::runnable;
    if (isFlagOnlyFix(*row.plan)) return TracksRowKind::flagOnly;
    if (hasNothingToChange(*row.plan)) return TracksRowKind::nothingToChange;
    return TracksRowKind::refused;
}

int droppedTrackCount(const TrackSurgeryCandidate& row) {
    return row.plan ? static_cast<int>(row.plan->dropped.size()) : 0;
}

QString tracksRowStatusLine(const TrackSurgeryCandidate& row) {
    switch (tracksRowKindOf(row)) {
    case TracksRowKind::noPlan: return {};
    // The reason can be read without a check, because tracksRowKindOf gives refused only for a
    // plan that has one.
    case TracksRowKind::refused: return *row.plan->refusedReason;
    case TracksRowKind::nothingToChange: return QStringLiteral("Nothing to change");
    case TracksRowKind::flagOnly:
        return QStringLiteral("Flag-only fix: changes which tracks play by default, removes nothing");
    case TracksRowKind::runnable: break;
    }
    const auto audio = std::count_if(row.plan->dropped.begin(), row.plan->dropped.end(),
                                     [](const MediaTrack& track) { return track.kind == QLatin1String("audio"); });
    // Everything dropped that is not audio counts as a subtitle, which holds because
    // planTrackSurgery takes only these two kinds into a plan. A runnable row drops at least one
    // track, so the list of counts is never empty.
    const int subtitles = droppedTrackCount(row) - static_cast<int>(audio);
    QStringList counts;
    if (audio > 0) counts << plural(static_cast<int>(audio), QStringLiteral("audio track"));
    if (subtitles > 0) counts << plural(subtitles, QStringLiteral("subtitle track"));
    return u"Removes " + counts.join(QStringLiteral(" and ")) + u", " + surgerySavingText(estimatedSavingBytes(row));
}

bool isSelectableRow(const TrackSurgeryCandidate& row, bool showFlagOnly) {
    const TracksRowKind kind = tracksRowKindOf(row);
    return kind == TracksRowKind::runnable || (showFlagOnly && kind == TracksRowKind::flagOnly);
}

// Refused rows and rows without a plan appear in none of the counts, and a selected flag-only row
// does not add to runnableSelected.
TracksRowCounts countTrackRows(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection) {
    TracksRowCounts counts;
    for (const TrackSurgeryCandidate& row : rows) {
        const TracksRowKind kind = tracksRowKindOf(row);
        counts.flagOnly += kind == TracksRowKind::flagOnly ? 1 : 0;
        counts.nothingToChange += kind == TracksRowKind::nothingToChange ? 1 : 0;
        if (kind != TracksRowKind::runnable) continue;
        ++counts.runnable;
        counts.runnableSelected += selection.contains(row.path) ? 1 : 0;
    }
    return counts;
}

QSet<QString> toggledRunnableSelection(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection) {
    QSet<QString> runnable;
    for (const TrackSurgeryCandidate& row : rows) {
        if (tracksRowKindOf(row) == TracksRowKind::runnable) runnable.insert(row.path);
    }
    // Subtracts from a copy: if no runnable row is left outside the selection, the result is
    // empty, otherwise it is all of them. With a and b runnable, selecting a gives a and b, and
    // selecting both gives none. The result replaces the selection, so flag-only rows picked
    // before are not in it.
    return QSet<QString>(runnable).subtract(selection).isEmpty() ? QSet<QString>() : runnable;
}

// Built from the rows, so a selected path that no longer has a row drops out too.
QSet<QString> selectableOnly(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection,
                             bool showFlagOnly) {
    QSet<QString> kept;
    for (const TrackSurgeryCandidate& row : rows) {
        if (selection.contains(row.path) && isSelectableRow(row, showFlagOnly)) kept.insert(row.path);
    }
    return kept;
}

std::vector<int> shownTrackRows(const std::vector<TrackSurgeryCandidate>& rows, const TracksView& view) {
    const QString filter = view.filter.trimmed().toLower();
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TracksRowKind kind = tracksRowKindOf(rows[i]);
        // Only these two kinds can be switched off. Refused rows and rows without a plan stay in
        // the list unless the text filter removes them.
        if (kind == TracksRowKind::nothingToChange && !view.showNothingToChange) continue;
        if (kind == TracksRowKind::flagOnly && !view.showFlagOnly) continue;
        // The filter is matched against the whole path, so a folder name finds its files too.
        if (!filter.isEmpty() && !rows[i].path.toLower().contains(filter)) continue;
        shown.push_back(i);
    }
    // Each row's keys once, not at every comparison.
    std::vector<QString> names(rows.size());
    // Both key lists are indexed by row, not by place in the shown list, because the sort compares
    // row indexes. When sorting by name every rank stays 0 and the names decide.
    std::vector<qint64> ranks(rows.size(), 0);
    for (int i : shown) {
        names[i] = candidateDisplayName(rows[i]).toLower();
        // An unknown saving ranks as -1, below a known 0, so those rows come last.
        if (view.sort == TracksSort::spaceFreed) ranks[i] = estimatedSavingBytes(rows[i]).value_or(-1);
        if (view.sort == TracksSort::tracksDropped) ranks[i] = droppedTrackCount(rows[i]);
    }
    // Larger ranks come first and equal ones go by name; rows equal in both keep their order from
    // the input.
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        if (ranks[a] != ranks[b]) return ranks[a] > ranks[b];
        return names[a] < names[b];
    });
    return shown;
}

QString tracksSummaryLine(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection) {
    const auto runnable = [](const TrackSurgeryCandidate& row) { return tracksRowKindOf(row) == TracksRowKind::runnable; };
    const qint64 runnableCount = std::count_if(rows.begin(), rows.end(), runnable);
    QString line = QStringLiteral("%1 of %2 files have tracks to remove").arg(runnableCount).arg(rows.size());
    const SavingTotals all = savingTotals(rows, runnable);
    // With some savings unknown, the known sum is given as "at least", or left out when it is 0.
    // With all of them known it is "about", and a sum of 0 adds nothing to the line.
    if (all.unknown > 0) {
        line += all.known == 0 ? QStringLiteral(" · space freed %1 not known").arg(all.unknown)
                               : QStringLiteral(" · at least %1 freed (%2 not known)")
                                     .arg(formatWholeByteSize(all.known))
                                     .arg(all.unknown);
    } else if (all.known > 0) {
        line += QStringLiteral(" · about %1 freed").arg(formatWholeByteSize(all.known));
    }
    if (selection.isEmpty()) return line;
    const SavingTotals picked =
        savingTotals(rows, [&selection](const TrackSurgeryCandidate& row) { return selection.contains(row.path); });
    line += QStringLiteral(" · selected: ");
    if (picked.unknown > 0) {
        line += picked.known == 0 ? QStringLiteral("space freed not known")
                                  : u"frees at least " + formatWholeByteSize(picked.known);
    } else {
        line += surgerySavingText(picked.known);
    }
    return line;
}

std::optional<QString> lowSavingNote(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection) {
    if (selection.isEmpty()) return std::nullopt;
    const SavingTotals picked =
        savingTotals(rows, [&selection](const TrackSurgeryCandidate& row) { return selection.contains(row.path); });
    // An unknown saving could be a large one, so there is no warning then, and without any known
    // size there is no share to judge.
    if (picked.unknown > 0 || picked.sizes <= 0) return std::nullopt;
    // Freeing 20 MB of 4000 MB is 0.5 % and gives the note; 50 MB is 1.25 % and does not.
    if (static_cast<double>(picked.known) >= static_cast<double>(picked.sizes) * 0.01) return std::nullopt;
    return QStringLiteral("The selection %1 of %2. Subtitle tracks are text and removing them saves almost no "
                          "space; space comes from removing extra audio tracks.")
        .arg(surgerySavingText(picked.known), formatWholeByteSize(picked.sizes));
}

QStringList offeredTrackLanguages(const std::vector<TrackSurgeryCandidate>& rows, const QString& kind,
                                  const QStringList& kept) {
    // The map keeps its keys sorted, so codes that tie on both count and name stay in code order
    // through the stable sort below.
    QMap<QString, int> counts;
    for (const TrackSurgeryCandidate& row : rows) {
        for (const MediaTrack& track : row.inventory) {
            if (track.kind == kind && track.language && !track.language->isEmpty()) ++counts[*track.language];
        }
    }
    // Inserting replaces the entry, so the count found so far is read back first; only a code no
    // track uses gets 0.
    for (const QString& code : kept) counts.insert(code, counts.value(code, 0));
    if (!counts.contains(QStringLiteral("eng"))) counts.insert(QStringLiteral("eng"), 0);
    QStringList codes = counts.keys();
    std::stable_sort(codes.begin(), codes.end(), [&counts](const QString& a, const QString& b) {
        if (counts.value(a) != counts.value(b)) return counts.value(a) > counts.value(b);
        return languageName(a) < languageName(b);
    });
    // Takes out "eng" as well when the list already has it, so the result can be empty.
    codes.removeIf([&kept](const QString& code) { return kept.contains(code); });
    return codes;
}

QString trackLabel(const MediaTrack& track, int ordinal) {
    // Any kind other than audio gets the letter S. Codec and channels are joined to this head by
    // spaces and left out when not known, while a missing language is spelled out as "untagged".
    QString head = (track.kind == QLatin1String("audio") ? QStringLiteral("A") : QStringLiteral("S")) +
                   QString::number(ordinal);
    if (!track.codec.isEmpty()) head += u' ' + trackCodecLabel(track.codec);
    if (track.channels) head += u' ' + channelLayoutLabel(*track.channels);
    QStringList parts{head, track.language ? languageName(*track.language) : QStringLiteral("untagged")};
    // A title of nothing but spaces is skipped, as it would leave an empty part between two
    // separators.
    if (track.title && !track.title->trimmed().isEmpty()) parts << track.title->trimmed();
    if (track.isDefault) parts << QStringLiteral("default");
    if (track.isForced) parts << QStringLiteral("forced");
    return parts.join(QStringLiteral(" · "));
}

QString trackSurgeryDeletionLeadText() {
    return QStringLiteral(
        "This deletes the original of each file once its new copy is checked. Enter your PIN or "
        "password to go ahead.");
}

QString trackSurgeryDeletionRefusedText() {
    return QStringLiteral("To go ahead without it, keep the originals in the Originals folder instead.");
}

QString tracksQueuedTitle(int queued) {
    return QStringLiteral("Queued %1 for Zuzad Odedore").arg(plural(queued, QStringLiteral("file")));
}

std::optional<QString> tracksQueuedBody(const QStringList& failedNames) {
    // No failures means no body at all, not an empty sentence.
    if (failedNames.isEmpty()) return std::nullopt;
    return u"Could not queue: " + failedNames.join(QStringLiteral(", ")) + u'.';
}

OriginalHandlingChoice trackSurgeryOriginals(bool deleteOriginal) {
    OriginalHandlingChoice choice;
    choice.kind = deleteOriginal ? OriginalHandling::deleteOriginal : OriginalHandling::keepLocal;
    choice.keepFolders = true;
    return choice;
}

}  // namespace vlx
