#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vlx {

// Texts to retry a search with when the plain text finds nothing: without a season/episode
// tail, with common spelling swaps, and with or without a leading "The".
QStringList searchTextVariants(const QString& text);

// The search titles of a film: without a bracketed tail, a possessive, a numbering prefix or
// edition words, followed by the search-text variants.
QStringList filmSearchTitles(const QString& title);

// Years and network, genre and folder words of a path that help choose between series.
struct PathHints {
    QList<int> years;      // ascending, no repeats
    QStringList keywords;  // in the order found, no repeats
};
PathHints pathHints(const QString& path);

}  // namespace vlx
