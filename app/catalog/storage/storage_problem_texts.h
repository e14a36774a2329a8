#pragma once

#include "app/catalog/storage/folder_check_result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// "1 file", "3 files", "2 entries", "4 copies".
QString pluralCount(qint64 count, const QString& noun);

// The short label of a result's problem ("Drive not connected").
QString storageProblemLabel(const FolderCheckResult& result);
// The problem as a phrase for sentences ("the drive is not connected").
QString storageProblemText(const FolderCheckResult& result);
// One or two sentences on what the user can do.
QString storageProblemAdvice(const FolderCheckResult& result);
// Path, labels, label and advice, and the system's own message: for "Copy details".
QString storageDetailsText(const FolderCheckResult& result);

// The question before a folder is accepted as meant to be empty.
QString emptyFolderQuestionText(const FolderCheckResult& result);

// The banner's title and text for `problemCount` folders with a problem.
QString storageBannerTitle(qsizetype problemCount);
QString storageBannerText(qsizetype problemCount);

// One sentence on the files that were left alone because their folders cannot
// be reached; nothing when none were. `verb` and `noun` fit the caller:
// ("checked", "file"), ("listed", "entry"), ("touched", "copy").
std::optional<QString> describeUnreachableFolders(const SkippedFilesTally& tally,
                                                  const QString& verb = QStringLiteral("checked"),
                                                  const QString& noun = QStringLiteral("file"));

// What a storage notice says: folders that cannot be reached or are back.
struct StorageNoticePayload {
    bool back = false;
    QStringList folders;
    QStringList reasons;  // one short label per folder; unreachable folders only
};

struct StorageNoticeText {
    QString title;
    std::optional<QString> body;
    bool warning = false;
};

StorageNoticeText storageNoticeText(const StorageNoticePayload& payload);

}  // namespace vlx
