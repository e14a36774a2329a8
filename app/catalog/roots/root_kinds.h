#pragma once

#include "app/db/tables/root_kind_words.h"

#include <QString>

#include <vector>

namespace vlx {

// One kind a library root can have: the kind stored in `library_roots.type`,
// the label the user picks and the sentence that explains it.
struct RootKindChoice {
    RootKind kind;
    QString label;
    QString description;
};

// The four kinds a user can pick, in the order every picker shows them.
const std::vector<RootKindChoice>& rootKindChoices();

// The kind a folder's name suggests: "Home", "Movie", "TV", "Media" or "All"
// (nothing recognised; Mixed in its older word). Only the folder's own name
// and its parent's name count.
StoredRootKind guessRootKind(const QString& folderPath);

// The kind pre-selected when a folder is added: the guess when it is one of the
// four pickable kinds in its stored word, else Mixed ("Media").
RootKind defaultRootKindFor(const QString& folderPath);

// The text that shows a stored kind to the user; "All" (the older value for
// Mixed) reads "Mixed" and an unknown value is shown as it is.
QString rootKindLabel(const StoredRootKind& kind);

// Which roots the TV Shows page's and the Movies page's scan buttons cover.
bool coveredByTvScan(RootKind kind);
bool coveredByMovieScan(RootKind kind);

}  // namespace vlx
