#pragma once

#include "app/db/tables/media_items.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Files of one show that a match may be applied to together: the group's
// title, its Switching Yard items and the file name shown for each (by
// position; an item without one shows its own `file_name`).
struct RelatedFilesGroup {
    std::optional<QString> groupLabel;
    std::vector<MediaItem> candidates;
    QStringList fileNames;
};

// "<label> (<number of candidates>)"; a group without a label is a "Show".
QString relatedGroupHeader(const RelatedFilesGroup& group);
// The name a candidate is listed under.
QString relatedCandidateName(const RelatedFilesGroup& group, int index);
// Whether every candidate of the group is selected.
bool isWholeGroupSelected(const RelatedFilesGroup& group, const QSet<qint64>& selected);
// "Deselect all" when the whole group is selected, else "Select all".
QString groupSelectionButtonText(const RelatedFilesGroup& group, const QSet<qint64>& selected);
// The group's button: takes every candidate of the group out of the
// selection when all are in it, else puts them all in; other groups' ids stay.
void toggleWholeGroup(const RelatedFilesGroup& group, QSet<qint64>& selected);

// The ids of the first group's candidates: what the dialog starts with (the
// item's own show comes first when it has a group).
QSet<qint64> preselectedRelatedIds(const std::vector<RelatedFilesGroup>& groups);
// The selected ids in the order the groups list them.
QList<qint64> selectedRelatedIds(const std::vector<RelatedFilesGroup>& groups, const QSet<qint64>& selected);
// Whether any group holds a candidate.
bool hasRelatedCandidates(const std::vector<RelatedFilesGroup>& groups);

}  // namespace vlx
