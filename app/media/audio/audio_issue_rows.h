#pragma once

#include "app/db/tables/audio_balance_reports.h"
#include "app/media/audio/audio_balance_batch_state.h"
#include "app/media/audio/audio_balance_report.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// The grade filter of the Audio quality page and its sort order.
enum class IssueGrade { strong, mild, all, ignored };
enum class IssueSort { worst, name, folder, newest };

QString issueGradeLabel(IssueGrade grade);  // "Worth fixing", "Milder", "All", "Ignored"
QString issueSortLabel(IssueSort sort);     // "Worst first", "Name", "Folder", "Recently measured"

// The name on disk of listed folders whose stored path spells it in other
// letter case, by the lower-cased folder path.
using OnDiskFolderNames = QHash<QString, QString>;

// One listed file: its stored row and what the page derives from it.
struct AudioIssueRow {
    AudioBalanceReport report;
    std::optional<AudioBalanceReportDocument> document;  // none when the stored text is not a report
    std::optional<QString> onDiskFolder;                  // the folder's name on disk, once learned

    int severityRank() const;      // 3 severe, 2 strong, 1 anything else
    double dialogueGapDb() const;  // 0 without a readable report
    double loudnessSwingDb() const;
    double worstScore() const;    // the gap plus the swing above 12 dB
    QString displayName() const;  // the file name
    QString folderLabel() const;  // the name of the folder that holds it, as the disk spells it once learned
    QString folderPath() const;   // the folder that holds it, as stored
    // "dialogue sits 9.5 dB under the rest of the mix; loudness swings 14.0 dB
    // across the file.", or "Flagged as strong." when neither applies.
    QString finding() const;
};

std::vector<AudioIssueRow> audioIssueRows(const std::vector<AudioBalanceReport>& reports,
                                          const OnDiskFolderNames& onDisk = {});

// For each folder (each once, ignoring letter case), whether its name on disk
// differs from the given one only in letter case: such folders with their
// on-disk names. A link to a folder of another name is not such a folder.
// Stops early, with what it found, when `stop` is requested. Touches the
// disk: call it off the UI thread.
OnDiskFolderNames readOnDiskFolderNames(const QStringList& folders, std::stop_token stop);

// The rows the grade, the filter text (matched in the path) and the sort leave.
std::vector<AudioIssueRow> shownIssueRows(const std::vector<AudioIssueRow>& rows, IssueGrade grade,
                                          const QString& filterText, IssueSort sort);

// The chip counts over the loaded rows: worth fixing, milder, all.
struct IssueCounts {
    int strong = 0;
    int mild = 0;
    int all = 0;
};
IssueCounts issueCounts(const std::vector<AudioIssueRow>& rows);

// What the list says when it shows no row.
QString issueEmptyText(const QString& filterText, IssueGrade grade, bool listHasRows, bool scanning);

// The progress line beside "Scan now". After a run it tells that run's own
// counts, as its log line does; the list below may also hold files flagged by
// earlier runs and not measured again.
QString issueProgressText(const AudioBalanceBatchState& state);

}  // namespace vlx
