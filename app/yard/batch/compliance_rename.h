#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vlx {

class BatchRenameRun;
class LibraryDatabase;
class SwitchingYardState;

// A library file whose name does not follow the user's naming rules.
struct ComplianceFinding {
    QString path;
    QString kind;  // "movie" for a film; any other kind is an episode
    QString proposedName;
};

struct ComplianceRenameResult {
    int renamed = 0;
    QStringList keptSubtitles;                  // "<subtitle file name>: <reason>"
    QList<std::pair<QString, int>> notRenamed;  // reason phrase and count, in the order first met
    std::optional<QString> message;             // replaces the summary when set
};

// "Another rename is running. Try again when it finishes."
QString anotherRenameRunningMessage();

// The notes under the result, in the order shown: what was not renamed and
// why, the subtitles that kept their names, and the undo hint when nothing
// was refused.
QStringList complianceRenameNotes(const ComplianceRenameResult& result);

// Renames the files of the findings through the batch rename: each finding
// not already in the Switching Yard becomes a temporary "Ready" item with its
// name as the user's own, the run renames those, and whatever rows the run
// leaves are removed and counted by their reason, also when the run fails (its
// error is then thrown after the clean-up). Nothing happens while another
// rename runs. Blocking: call it from a worker thread.
ComplianceRenameResult renameComplianceFindings(LibraryDatabase& database, SwitchingYardState& state,
                                                BatchRenameRun& run, const QList<ComplianceFinding>& findings);

}  // namespace vlx
