#pragma once

#include <QString>

#include <vector>

namespace vlx {

// What a library folder holds, as the user picks it: the stored value, its
// label and a line that explains it.
struct RootKindChoice {
    QString value;  // "TV", "Movie", "Home" or "Media"
    QString label;
    QString description;
};

// The four kinds in the order every kind choice lists them.
const std::vector<RootKindChoice>& rootKindChoices();

// The kind a folder's name suggests: "Home", "Movie", "TV", "Media" or "All"
// (nothing recognised).
QString guessRootKind(const QString& path);
// The guess when it is one of the four kinds, else "Media": what the kind
// question starts with.
QString defaultRootKindFor(const QString& path);

}  // namespace vlx
