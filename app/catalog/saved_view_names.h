#pragma once

#include "app/core/text_sanitizer.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace vlx {

// Names of the Library Explorer's saved views: one line of at most 120
// characters, and no two views called the same regardless of letter case.

inline constexpr int kSavedViewNameLimit = 120;

enum class SavedViewRename { renamed, unchanged, nameTaken };

// A typed name as a view's name: emoji and controls removed, white space
// collapsed, trimmed, cut to the limit.
inline QString savedViewName(const QString& typed) {
    return sanitizeDisplayText(typed, kSavedViewNameLimit);
}

// Renames the view with `id` in `views` (any record with `id` and `name`).
// A name that cleans to nothing, or an id not in the list, changes nothing.
// A name another view already has is refused rather than letting one view
// replace the other, so renaming never loses a saved view. The caller stores
// the list when it was renamed.
template <class View>
SavedViewRename renameSavedView(std::vector<View>& views, const QString& id, const QString& typedName) {
    const QString name = savedViewName(typedName);
    if (name.isEmpty()) return SavedViewRename::unchanged;
    const auto view = std::find_if(views.begin(), views.end(), [&](const View& each) { return each.id == id; });
    if (view == views.end()) return SavedViewRename::unchanged;
    const QString folded = name.toLower();
    const bool taken = std::any_of(views.begin(), views.end(),
                                   [&](const View& each) { return each.id != id && each.name.toLower() == folded; });
    if (taken) return SavedViewRename::nameTaken;
    view->name = name;
    return SavedViewRename::renamed;
}

}  // namespace vlx
