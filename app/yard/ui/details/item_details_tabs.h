#pragma once

#include "app/core/area_hook.h"
#include "app/db/tables/media_items.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

class ItemDetailsSession;

// What the Details tab's buttons ask the pane to do.
struct DetailsTabCalls {
    std::function<void()> fillNameFromNumbers;
    std::function<void(const std::optional<QString>& tag)> saveVersionTag;
    std::function<void()> applyShowToRelated;
    std::function<void()> removeItem;
    // The comparison shown under "Version conflict"; none shows none.
    std::function<QWidget*(QWidget* parent)> versionConflictPanel;
};

// The Details tab: the original file, a version conflict, the season, episode
// and part boxes, the version tag, related files and removal. The boxes write
// into `session`, which outlives the tab.
QWidget* makeDetailsTab(const MediaItem& item, ItemDetailsSession& session, DetailsTabCalls calls,
                        bool applyingToRelated, QWidget* parent);

// The Tracks tab: the file's tracks and the comparison with another file.
QWidget* makeTracksTab(const MediaItem& item, std::function<void()> compare, QWidget* parent);
// The subtitle area's "Audio & subtitle tracks" list for a file path, which
// the shell fills at start; while empty the tab says the list is not there.
AreaHook<QWidget*(const QString& path, QWidget* parent)>& tracksPanelHook();

}  // namespace vlx
