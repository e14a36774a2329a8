#pragma once

#include "app/catalog/library_notice_text.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The candidate shows whose lower-cased name contains the filter (lower-cased
// too), in the order given; all of them for an empty filter.
QStringList showNamesMatching(const QStringList& names, const QString& filter);

// When the library holds no other show to move an episode to.
LibraryNoticeText noOtherShowsNotice();

// The outcome of moving an episode's file into `show`: the move's error text
// when it failed, else what failed after the file moved (its row kept the old
// show) and whether its Track Record entry was saved (without it the move
// cannot be undone from inside the app).
LibraryNoticeText episodeMovedNotice(const QString& show, const std::optional<QString>& error, bool recorded,
                                     const std::optional<QString>& afterMove = std::nullopt);

}  // namespace vlx
