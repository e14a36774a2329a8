#pragma once

#include "app/catalog/library_notice_text.h"
#include "app/catalog/roots/library_root_service.h"
#include "app/catalog/scan/library_scan_state.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The texts of the screens that add, scan, re-kind and remove library roots:
// the Library settings page, the roots section of the Corvanta settings page
// and the add flows. `name` is always the last component of a root's path.

// --- Rows ---

// The Library settings page: "never scanned", or "last scan: 2025-03-07 18:42" in local time.
QString libraryPageLastScanText(const std::optional<QDateTime>& lastScan);
// The Corvanta roots section: "Not scanned", or the local date "2025-03-07".
QString sectionLastScanText(const std::optional<QDateTime>& lastScan);
// "1 folder managed", "3 folders managed".
QString managedFolderCountText(int count);

// What the status cell of a root row shows.
struct RootStatusCell {
    enum class Tone { normal, secondary, error };
    QString text;
    QString tooltip;
    Tone tone = Tone::normal;

    bool operator==(const RootStatusCell&) const = default;
};
// While the root scans: the shared progress line, or the count this screen
// keeps (`localFound`, present while it keeps one); nothing before any
// progress. Otherwise the summary of the root's last scan, if there is one.
RootStatusCell rootStatusCell(bool scanning, const std::optional<RootScanProgress>& shared,
                              const std::optional<int>& localFound, const std::optional<RootScanSummary>& summary,
                              const QDateTime& now);
// The tooltip of a scanning row's progress ring: "Scanning: " and the folder
// this screen last heard of, else the file the shared progress reads, else "...".
QString scanningTooltip(const QString& localFolderName, const std::optional<RootScanProgress>& shared);

// --- Questions ---

// A question with "Cancel", an optional second answer and a primary answer.
struct RootQuestionText {
    QString title;
    QString text;
    QString cancelLabel = QStringLiteral("Cancel");
    std::optional<QString> secondLabel;
    QString primaryLabel;

    bool operator==(const RootQuestionText&) const = default;
};
// "Remove library root?" of the Library settings page: keep (second) or clean (primary) its cached entries.
RootQuestionText libraryPageRemovalQuestion(const QString& rootPath);
// "Remove library folder?" of the Corvanta roots section: keep (second) or remove (primary) its items.
RootQuestionText sectionRemovalQuestion(const QString& rootPath);

// "1 film and 3 episodes"; empty when both are 0.
QString filmEpisodePhrase(int films, int episodes);
// Asked before a root becomes Home media while films or episodes would move.
RootQuestionText moveToHomeQuestion(const QString& name, int films, int episodes);

// --- Notices ---

LibraryNoticeText alreadyManagedNotice(const QString& name);
LibraryNoticeText addRefusedNotice(const QString& refusal);
LibraryNoticeText addFailedNotice(const QString& name, const QString& error);
// After an add on the Corvanta settings page: the kind by its label, and that it is being scanned.
LibraryNoticeText addedOnSettingsPageNotice(const QString& name, RootKind kind);
// After an add on the Corvanta Storage page: the kind by its stored value.
LibraryNoticeText addedOnStoragePageNotice(const QString& name, RootKind kind);
LibraryNoticeText networkShareNotice();

LibraryNoticeText libraryPageRemovedNotice(bool clean, int itemsDeleted);
LibraryNoticeText libraryPageRemovalFailedNotice(const QString& rootPath, const QString& error);
LibraryNoticeText sectionRemovedNotice(bool clean, int itemsDeleted);
LibraryNoticeText sectionRemovalFailedNotice(const QString& name, const QString& error);

// Nothing when the kind did not change.
std::optional<LibraryNoticeText> kindChangedNotice(const QString& name, RootKind newKind,
                                                   const RootKindChangeResult& result);
LibraryNoticeText kindChangeFailedNotice(const QString& name, const QString& error);

}  // namespace vlx
