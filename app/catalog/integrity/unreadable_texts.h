#pragma once

#include "app/catalog/integrity/unreadable_files.h"
#include "app/catalog/library_delete_notices.h"
#include "app/catalog/library_notice_text.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What one run of re-checks found.
struct RecheckOutcome {
    QStringList failures;  // "<file name>: <error>", the files that could not be checked
    int readFine = 0;
    int stillUnreadable = 0;

    bool operator==(const RecheckOutcome&) const = default;
};

// "3 files in your library will not open." or "No unreadable files found."
QString unreadableHeaderTitle(int listed);
// The line under the header about the files the sweep has not looked at yet,
// and the files in folders that checks leave alone, which are never counted
// as checked.
QString unreadablePendingLine(int pending, int excluded);

// After "Check now": how many files were really checked and how many would
// not open, or that none was waiting (with a word on the `listed` files found
// earlier), and the sentence about unreachable folders when there is one.
LibraryNoticeText checkNowNotice(int probed, int unreadable, const std::optional<QString>& unreachable, int listed);

// A delete confirmation: title, body and the confirming button's label.
struct UnreadableDeleteQuestion {
    QString title;
    QString body;
    QString confirmLabel;
};
// For "Delete selected": the first five names and how many more.
UnreadableDeleteQuestion deleteSelectedQuestion(const std::vector<UnreadableRow>& rows, bool trashOn);
// For a row's own "Delete file".
UnreadableDeleteQuestion deleteOneQuestion(const UnreadableRow& row, bool trashOn);

// After "Delete selected" ran for `total` files; none when nothing was
// deleted because the PIN or password did not check out.
LibraryNoticeText deleteSelectedNotice(const std::optional<LibraryDeleteResult>& result, int total, bool trashOn);
// After "Delete selected" failed half way with `error`.
LibraryNoticeText deleteSelectedErrorNotice(const QString& error);
// After a row's own delete of `fileName`: its failure text, or none for
// success.
LibraryNoticeText deleteOneNotice(const std::optional<QString>& failure, bool trashOn, const QString& fileName);
// The delete was refused because the PIN or password is not right.
LibraryNoticeText nothingDeletedNotice();

// After "Re-check selected" of `total` files.
LibraryNoticeText recheckSelectedNotice(const RecheckOutcome& outcome, int total);
// After a row's own re-check: "Reads fine now" or "Still unreadable".
LibraryNoticeText recheckOneNotice(const QString& fileName, bool readsFine, const std::optional<QString>& detail);
// A row's own re-check could not check the file.
LibraryNoticeText recheckOneFailedNotice(const QString& error);

}  // namespace vlx
