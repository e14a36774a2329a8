#pragma once

#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"

#include <QString>

#include <optional>

namespace vlx {

// The rules of an item's rename box: which name a typed text is saved as, what
// the box shows around it, and the save itself.

// The name the box starts from: the item's proposed name when it has one
// (trimmed), else its file name.
QString boxBaseline(const MediaItem& item);

// How a typed text is saved. The item's extension stays unless the text ends
// with another file extension; then the saved form carries that one and
// `changedExtension` names it, for the user to confirm before it is saved.
// A text with no extension of its own gets the item's, so a renamed file
// never loses the suffix its kind is known by.
struct TypedName {
    QString saved;  // empty when nothing usable was typed
    std::optional<QString> changedExtension;
};
TypedName typedName(const QString& text, const QString& extension);

// What the box shows for a text.
struct NameBoxView {
    std::optional<QString> savedAsLine;  // "Will be saved as: <name>"
    bool useProposedEnabled = false;
    bool applyEnabled = false;
    bool renameNowEnabled = false;
    QString applyNote;  // why Apply is off; empty while it is on
    std::optional<QString> movieYearHint;
};
NameBoxView nameBoxView(const MediaItem& item, const QString& text, bool moviesIncludeYear);

// The kind whose local naming options shape the item's name: "photo", "audio" or
// "other" by its file name (its path when the name is empty); nothing for a
// video, which is looked up and follows the naming preset.
std::optional<QString> localNamingKind(const MediaItem& item);

// Stores `name` as the item's new name, marked as typed by the user so that
// no regeneration replaces it. False when the row is gone or the name is blank.
DbResult<bool> saveTypedName(DbSession& session, qint64 itemId, const QString& name);

}  // namespace vlx
