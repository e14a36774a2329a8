#pragma once

#include "app/db/tables/media_items.h"

#include <QString>

namespace vlx {

// The form in which a name the user typed is saved: both texts trimmed; when the name ends
// with the item's extension (any letter case) and is longer than it, the part before is
// cleaned with sanitizeFileName and the extension follows as the item stores it; otherwise
// the whole name is cleaned. Empty when nothing usable is left, which callers refuse. Kept
// within kMaxNameBytes with the extension whole. The inspector's name box and the Switching
// Yard's item details save names through it.
QString itemSaveName(const QString& typed, const QString& extension);

// The name that fills an item's name box: its proposed name trimmed when it has one, else
// itemSaveName of its file name and extension.
QString itemDisplayName(const MediaItem& item);

}  // namespace vlx
