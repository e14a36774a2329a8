#pragma once

#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/yard/actions/yard_rename_plan.h"
#include "app/yard/switching_yard_state.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vlx {

// The words of the Switching Yard screen's item actions and rename run.

// "item" or "items"; "file" or "files".
QString countedWord(int count, const QString& singular);

QString approvedSelectionText(int count);  // after "Approve selected"
QString approvedShownText(int count);      // after "Approve all"
QString removeQuestionText(int count);

// The notice that a run started: "Renaming <n> file(s)".
QString renamingTitle(int count);
QString confirmationHeading(int count);
QString alsoRemoveText(int noActionCount);

struct NoticeWords {
    QString title;
    QString text;
};
// The subtitle files a run left under their old names.
NoticeWords sidecarIssuesNotice(const QList<SidecarRenameOutcome>& issues);
// Under the confirmation's list: the subtitles the run will leave under their
// old names and why; empty when every subtitle follows its video.
QString keptSubtitlesNote(const std::vector<PlannedRename>& plan);
// Files renamed on disk whose renames Track Record could not keep.
NoticeWords unrecordedRenamesNotice(const QStringList& fileNames);

// Files left out of a run because their names changed after the user
// confirmed them.
QString changedNamesTitle(int count);
QString changedNamesText();

// The result of a run with issues: `count` files in the run, `issues` of them
// ended in "Error" or "Conflict".
QString resultTitle(int issues);
QString resultSummary(int count, int issues);
// One issue's line: the file name and its error, else its status.
QString issueLine(const QString& fileName, const QString& reason);

// After a drop: nothing when more items came in than paths were dropped.
struct DropNotice {
    bool show = false;
    bool success = false;
    QString title;
    QString text;
};
DropNotice droppedPathsNotice(int dropped, int added, const QString& leftOutSummary);

// Where a rename run is: "Renaming 3 of 10: <file>", or its message alone
// before the first file.
QString renameProgressText(const RenameProgress& progress);

// The adding panel's words.
QString addingHeading(int folders);
QString folderAddedText(int count);
// A folder path cut to its first 77 characters and "…" past 80.
QString shortFolderPath(const QString& path);

}  // namespace vlx
