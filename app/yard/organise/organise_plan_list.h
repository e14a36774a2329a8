#pragma once

#include "app/yard/organise/organise_plan.h"

#include <QList>
#include <QString>

#include <functional>

namespace vlx {

// At most this many rows of one group are drawn; a search finds the others.
inline constexpr qsizetype kOrganiseRowsPerGroup = 200;

// Turns a folder into the text the From and To columns show.
using OrganiseFolderText = std::function<QString(const QString& folder)>;

// What one plan row shows in the list.
struct OrganiseRowTexts {
    QString fileName;
    QString fileTooltip;  // the file's full path
    QString from;         // the source folder
    QString toFolder;     // the target folder, empty when the row has no target
    QString to;           // the To column: the target folder, "already in place" or the reason
    QString toTooltip;
};
OrganiseRowTexts organiseRowTexts(const OrganisePlanRow& row, const OrganiseFolderText& folderText);

struct OrganiseListFilter {
    bool showPlaced = false;
    bool showIgnored = false;
    QString search;
};

// The rows a filter leaves, as indexes into the plan's rows: the shown groups
// in the order ignored, placed, moving, refused, each cut to its first
// kOrganiseRowsPerGroup (matching) rows.
struct OrganiseVisibleRows {
    QList<qsizetype> rows;
    qsizetype matchCount = 0;  // all rows of the shown groups that match
    qsizetype totalRows = 0;   // all rows of the shown groups
    bool searching = false;
};
OrganiseVisibleRows visibleOrganiseRows(const OrganisePlan& plan, const OrganiseListFilter& filter,
                                        const OrganiseFolderText& folderText);

// The summary line above the list.
QString organiseListSummary(const OrganiseVisibleRows& visible);

}  // namespace vlx
