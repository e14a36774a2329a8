/*
 * Turns stored balance reports into list rows, chooses and orders the rows to show, counts them,
 * and words the texts around the list. audioIssueRows decodes each report once and keeps the
 * result in the row, so the scores, the finding text and the sort orders all read that copy.
 * Folder spellings come from the map that readOnDiskFolderNames builds, and both functions key it
 * by the lower-cased folder path. shownIssueRows and issueCounts both grade through severityRank,
 * which keeps the chips and the list in agreement. No state is kept between calls.
 */
#include "app/media/audio/audio_issue_rows.h"

#include "app/core/path_helpers.h"

#include <algorithm>

namespace vlx {
namespace {

QString lastComponent(const QString& path) {
    // Either separator may come last, so the later of the two wins. Without one, both searches
    // give -1 and mid(0) returns the whole text.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QString folderOf(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // Nothing is left to name when the separator is the first character or absent, so "/a.mkv" and
    // "a.mkv" both give an empty folder, while "/films/a.mkv" gives "/films".
    return slash > 0 ? path.left(slash) : QString();
}

}  // namespace

QString issueGradeLabel(IssueGrade grade) {
    switch (grade) {
        case IssueGrade::strong:
            return QStringLiteral("Worth fixing");
        case IssueGrade::mild:
            return QStringLiteral("Milder");
        case IssueGrade::all:
            return QStringLiteral("All");
        case IssueGrade::ignored:
            return QStringLiteral("Ignored");
    }
    // Reached only by a value outside the enum, since each named grade returns above. A new grade
    // needs its own case or its label is empty.
    return {};
}

QString issueSortLabel(IssueSort sort) {
    switch (sort) {
        case IssueSort::worst:
            return QStringLiteral("Worst first");
        case IssueSort::name:
            return QStringLiteral("Name");
        case IssueSort::folder:
            return QStringLiteral("Folder");
        case IssueSort::newest:
            return QStringLiteral("Recently measured");
    }
    return {};
}

int AudioIssueRow::severityRank() const {
    // The match is exact and case-sensitive. Any other text, even an empty one, falls through to 1
    // and is treated as mild.
    if (report.severity == u"severe") return 3;
    if (report.severity == u"strong") return 2;
    return 1;
}

double AudioIssueRow::dialogueGapDb() const {
    // An unreadable report counts as 0, which adds nothing to worstScore and which finding takes
    // as nothing to say.
    return document ? document->dialogueGapDb() : 0.0;
}
double AudioIssueRow::loudnessSwingDb() const {
    return document ? document->loudnessRange : 0.0;
}
double AudioIssueRow::worstScore() const {
    // The floor at 0 keeps a small swing from lowering the score: a gap of 9.5 with a swing of
    // 14.0 scores 11.5, and with a swing of 8.0 it stays 9.5.
    return dialogueGapDb() + std::max(0.0, loudnessSwingDb() - 12.0);
}
QString AudioIssueRow::displayName() const {
    return lastComponent(report.audioPath);
}
QString AudioIssueRow::folderLabel() const {
    return onDiskFolder.value_or(lastComponent(folderPath()));
}
QString AudioIssueRow::folderPath() const {
    return folderOf(report.audioPath);
}

QString AudioIssueRow::finding() const {
    QStringList parts;
    if (dialogueGapDb() > 0) {
        parts << QStringLiteral("dialogue sits %1 dB under the rest of the mix").arg(dialogueGapDb(), 0, 'f', 1);
    }
    if (loudnessSwingDb() > 0) {
        parts << QStringLiteral("loudness swings %1 dB across the file").arg(loudnessSwingDb(), 0, 'f', 1);
    }
    if (parts.isEmpty()) return QStringLiteral("Flagged as %1.").arg(report.severity);
    return parts.join(QStringLiteral("; ")) + u'.';
}

std::vector<AudioIssueRow> audioIssueRows(const std::vector<AudioBalanceReport>& reports,
                                          const OnDiskFolderNames& onDisk) {
    std::vector<AudioIssueRow> rows;
    rows.reserve(reports.size());
    for (const AudioBalanceReport& report : reports) {
        AudioIssueRow row{report, decodeAudioBalanceReport(report.reportJson), std::nullopt};
        // The key must be lower-cased just as readOnDiskFolderNames does it, or no folder would be
        // found. A folder missing from the map keeps its stored spelling through folderLabel.
        if (const auto known = onDisk.constFind(row.folderPath().toLower()); known != onDisk.constEnd())
            row.onDiskFolder = *known;
        rows.push_back(std::move(row));
    }
    return rows;
}

OnDiskFolderNames readOnDiskFolderNames(const QStringList& folders, std::stop_token stop) {
    OnDiskFolderNames names;
    for (const QString& folder : folders) {
        // Checked between folders, so a lookup already under way is finished before the loop ends.
        if (stop.stop_requested()) break;
        const QString stored = lastComponent(folder);
        const QString onDisk = lastComponent(resolveOnDiskCase(folder));
        // Stored "movies" found as "Movies" is kept. An identical name needs no entry, and a link
        // that resolves to "Archive" fails the second test. Only the last component is compared,
        // so a difference in a parent folder alone adds nothing.
        if (onDisk != stored && onDisk.compare(stored, Qt::CaseInsensitive) == 0) names.insert(folder.toLower(), onDisk);
    }
    return names;
}

std::vector<AudioIssueRow> shownIssueRows(const std::vector<AudioIssueRow>& rows, IssueGrade grade,
                                          const QString& filterText, IssueSort sort) {
    // Trimming makes a filter of blanks match everything. The needle is sought in the whole path,
    // so a folder name finds the files below it too.
    const QString needle = filterText.trimmed().toLower();
    std::vector<AudioIssueRow> shown;
    for (const AudioIssueRow& row : rows) {
        // The strong grade takes ranks 2 and 3, mild only rank 1. The grades all and ignored drop
        // nothing here, so for them the rows passed in decide what is listed.
        if (grade == IssueGrade::strong && row.severityRank() < 2) continue;
        if (grade == IssueGrade::mild && row.severityRank() != 1) continue;
        if (!needle.isEmpty() && !row.report.audioPath.toLower().contains(needle)) continue;
        shown.push_back(row);
    }
    const auto byName = [](const AudioIssueRow& a, const AudioIssueRow& b) {
        return a.displayName().toLower() < b.displayName().toLower();
    };
    switch (sort) {
        case IssueSort::worst:
            // Severity outweighs the score: a severe row scoring 5 comes before a strong one
            // scoring 20. The stable sort leaves equal rows in their incoming order.
            std::stable_sort(shown.begin(), shown.end(), [](const AudioIssueRow& a, const AudioIssueRow& b) {
                if (a.severityRank() != b.severityRank()) return a.severityRank() > b.severityRank();
                return a.worstScore() > b.worstScore();
            });
            break;
        case IssueSort::name:
            std::stable_sort(shown.begin(), shown.end(), byName);
            break;
        case IssueSort::folder:
            // Groups by the folder's label, not its full path, so files from two folders both
            // called "Season 1" are mixed and ordered by file name.
            std::stable_sort(shown.begin(), shown.end(), [&byName](const AudioIssueRow& a, const AudioIssueRow& b) {
                const QString fa = a.folderLabel().toLower();
                const QString fb = b.folderLabel().toLower();
                if (fa != fb) return fa < fb;
                return byName(a, b);
            });
            break;
        case IssueSort::newest:
            std::stable_sort(shown.begin(), shown.end(), [](const AudioIssueRow& a, const AudioIssueRow& b) {
                return a.report.measuredAt > b.report.measuredAt;
            });
            break;
    }
    return shown;
}

IssueCounts issueCounts(const std::vector<AudioIssueRow>& rows) {
    IssueCounts counts;
    for (const AudioIssueRow& row : rows) {
        // The same threshold as the strong filter in shownIssueRows; change both together. Each
        // row lands in exactly one of the two grades, so strong plus mild equals all.
        if (row.severityRank() >= 2) {
            ++counts.strong;
        } else {
            ++counts.mild;
        }
        ++counts.all;
    }
    return counts;
}

QString issueEmptyText(const QString& filterText, IssueGrade grade, bool listHasRows, bool scanning) {
    // The order of the tests sets which explanation wins: a filter text is blamed first, whatever
    // the grade or the scan is doing.
    if (!filterText.isEmpty()) return QStringLiteral("No file here matches \"%1\".").arg(filterText);
    if (grade == IssueGrade::ignored) {
        return QStringLiteral(
            "Nothing ignored. Files you tell VLX to stop reporting show up here, so you can change "
            "your mind.");
    }
    if (listHasRows) {
        return grade == IssueGrade::strong
                   ? QStringLiteral("Nothing bad enough to be worth a fix. Milder cases are behind the next filter.")
                   : QStringLiteral("Nothing in this grade.");
    }
    if (scanning) {
        return QStringLiteral(
            "Nothing flagged yet. Rows appear here as each file is measured, so there is no need "
            "to wait for the end.");
    }
    return QStringLiteral(
        "Nothing flagged. Either the analysis has not run on this library yet, or every file it "
        "measured sounded fine.");
}

QString issueProgressText(const AudioBalanceBatchState& state) {
    if (state.status == AudioBalanceBatchStatus::running) {
        // A running batch without a total yet would otherwise read "0 of 0".
        if (state.total < 1) return QStringLiteral("starting…");
        return QStringLiteral("%1 of %2 · %3 flagged so far").arg(state.done).arg(state.total).arg(state.flagged);
    }
    // With no run under way and nothing done there are no counts to tell, so the general hint
    // below is given instead.
    if (state.done > 0) {
        QString text = QStringLiteral("%1 checked · %2 flagged").arg(state.done).arg(state.flagged);
        if (state.failed > 0) text += QStringLiteral(" · %1 unreadable").arg(state.failed);
        return text;
    }
    return QStringLiteral("Runs on its own after a library scan. Sensitivity is in Settings → Library.");
}

}  // namespace vlx
