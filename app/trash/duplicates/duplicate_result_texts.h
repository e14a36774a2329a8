#pragma once

// How the end of a duplicate delete request is told: the lines under its
// title (`resultTitle`) and the notice the Duplicates page shows. Pure texts;
// the page draws them.

#include "app/trash/duplicates/duplicate_delete_run.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// "<n> <noun>", the noun taking `plural` (or an "s") unless n is 1.
QString countWithNoun(qint64 count, const QString& noun, const std::optional<QString>& plural = std::nullopt);

// The first three file names joined by ", ", then " and <n> more".
QString namesPreview(const std::vector<DuplicateCopyNote>& notes);

// The lines under the title, each only when it applies: a stop, the trash,
// permanent deletes, files already gone, saved subtitles, copies left alone,
// the first three group messages, the unreachable folders, unrecorded copies.
QStringList resultLines(const DuplicateDeleteResult& result);

enum class DuplicateResultSeverity { success, warning, error };

// The notice after a request. A refusal is a text notice (error, 8 s) with a
// follow-up line and, for a failed check, the error as its detail; any other
// result a notice of the title and lines, then the kept copies and the
// unrecorded copies each with their summarised reasons, then the error.
struct DuplicateResultNotice {
    bool refusal = false;
    QString title;
    QStringList lines;
    QString keptLine;  // "Kept a.mkv, b.mkv:" or empty
    QString keptReasons;
    QString notRecordedLine;  // "Not fully recorded: a.mkv" or empty
    QString notRecordedReasons;
    QString detail;  // the error text, small type
    DuplicateResultSeverity severity = DuplicateResultSeverity::success;
    int seconds = 5;

    bool operator==(const DuplicateResultNotice&) const = default;
};
DuplicateResultNotice duplicateResultNotice(const DuplicateDeleteResult& result);

}  // namespace vlx
