#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/organise_layouts.h"

#include <QString>

#include <optional>

namespace vlx {

// A folder name without the dots and spaces at its end (Windows drops them), then with
// guardReservedDeviceName.
QString trimFolderNameEnd(const QString& name);

// The folder, relative to the file's current folder, that an episode of `show` moves to
// under the TV layout of `layoutText` ("tv=<layout>;movie=<layout>"): "TV Shows/<show>" or
// "TV Shows/<show>/Season 01" (season 1 when missing). Empty for the in-place layout, and
// when the show name leaves nothing a folder can be called, so that the file stays where it
// is rather than landing in a nameless folder.
QString layoutFolderName(const QString& show, const QString& format, const QString& layoutText,
                         std::optional<int> season);

// The folder, relative to the file's current folder, that a film moves to under the film
// layout of `layoutText`: "Movies", "Movies/<title (year)>", "Movies/<genre>",
// "Movies/<genre>/<title (year)>", "Movies/<year>" or "Movies/<year>/<title (year)>". The
// title folder carries `nameYear` when it has one; the year folder takes `nameYear`, else
// `releaseYear`; an empty genre or year folder is "Unsorted". Empty for the in-place layout,
// and when a layout with a title folder has no title folder to give.
QString filmLayoutFolderName(const QString& title, const QString& format, const QString& layoutText,
                             const std::optional<QString>& releaseYear, const std::optional<QString>& nameYear,
                             const std::optional<QString>& genre);

// Whether the layouts move items of this type: "TV" by the TV layout, "Movie" by the film
// layout, any other type when either layout moves.
bool layoutMovesKind(const OrganiseLayoutChoice& layouts, YardItemType type);

// Whether an item moves into its layout folder: its type moves and it has a folder.
bool movesWithLayout(const MediaItem& item, const OrganiseLayoutChoice& layouts);

// Whether the item's proposal leaves the file where it is: the folder of `original_path`,
// with `destination_path` when the item moves with the layouts of `layoutText`, and
// `new_name`, is `original_path` once both are absolute and clean (letter case counts).
// False without a proposed name.
bool targetEqualsCurrentPath(const MediaItem& item, const QString& layoutText);

}  // namespace vlx
