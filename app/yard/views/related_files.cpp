/*
 * Works out names, button texts and selections for groups of related files, without any state of
 * its own. Selection goes by item id rather than position, so an id listed in two groups is
 * selected in both. The button's text and its action rest on the same whole-group test and
 * therefore agree.
 */
#include "app/yard/views/related_files.h"

#include <algorithm>

namespace vlx {

QString relatedGroupHeader(const RelatedFilesGroup& group) {
    return group.groupLabel.value_or(QStringLiteral("Show")) + QStringLiteral(" (") +
           QString::number(group.candidates.size()) + QLatin1Char(')');
}

// `index` must be a valid candidate position when no name is stored for it. With two names and
// three candidates, index 2 shows the third item's own file name.
QString relatedCandidateName(const RelatedFilesGroup& group, int index) {
    if (index < group.fileNames.size()) return group.fileNames.at(index);
    return group.candidates.at(static_cast<std::size_t>(index)).fileName;
}

// A group without candidates counts as wholly selected.
bool isWholeGroupSelected(const RelatedFilesGroup& group, const QSet<qint64>& selected) {
    return std::all_of(group.candidates.begin(), group.candidates.end(),
                       [&](const MediaItem& item) { return selected.contains(item.id); });
}

QString groupSelectionButtonText(const RelatedFilesGroup& group, const QSet<qint64>& selected) {
    return isWholeGroupSelected(group, selected) ? QStringLiteral("Deselect all") : QStringLiteral("Select all");
}

void toggleWholeGroup(const RelatedFilesGroup& group, QSet<qint64>& selected) {
    // Decided once, before the loop changes the set. With items 1, 2 and 3 and only 1 selected,
    // all three end up selected; a second call removes them.
    const bool deselect = isWholeGroupSelected(group, selected);
    for (const MediaItem& item : group.candidates) {
        if (deselect) {
            selected.remove(item.id);
        } else {
            selected.insert(item.id);
        }
    }
}

QSet<qint64> preselectedRelatedIds(const std::vector<RelatedFilesGroup>& groups) {
    QSet<qint64> ids;
    // front() must not be called on an empty vector.
    if (groups.empty()) return ids;
    for (const MediaItem& item : groups.front().candidates) ids.insert(item.id);
    return ids;
}

QList<qint64> selectedRelatedIds(const std::vector<RelatedFilesGroup>& groups, const QSet<qint64>& selected) {
    QList<qint64> ids;
    // Keeps an id that stands in several groups from being listed twice: groups (5, 7) and (7, 9)
    // with 7 and 9 selected give 7, 9.
    QSet<qint64> listed;
    for (const RelatedFilesGroup& group : groups) {
        for (const MediaItem& item : group.candidates) {
            if (selected.contains(item.id) && !listed.contains(item.id)) {
                ids << item.id;
                listed.insert(item.id);
            }
        }
    }
    return ids;
}

bool hasRelatedCandidates(const std::vector<RelatedFilesGroup>& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const RelatedFilesGroup& group) { return !group.candidates.empty(); });
}

}  // namespace vlx
