#pragma once

#include "app/catalog/records/search_hit_record.h"

#include <QString>
#include <QStringList>

namespace vlx {

// How alike two titles are, on a coarse scale: 100 (same letters and digits), 85, 80
// (one contains the other), 70, 60 or 0. A title without any letter or digit scores 0
// against everything, itself included.
int titleSimilarity(const QString& a, const QString& b);

// The best score of a text against every name of a metadata search record.
struct TitleMatch {
    int score = 0;
    QString name;
};
TitleMatch bestTitleMatch(const QString& text, const SearchHitNames& hit);

// The distinct non-empty names of a hit: name, title, primary name, the
// translations, then the aliases, in that order.
QStringList recordNames(const SearchHitNames& hit);

// Levenshtein distance over UTF-16 code units.
int editDistance(const QString& s, const QString& t);
// 1 - distance / longer length; 1.0 for two empty texts.
double editSimilarity(const QString& s, const QString& t);
// Whether the text holds a word of 4 or more characters within 0.8 edit similarity of the word.
bool hasCloseWord(const QString& word, const QString& text);

}  // namespace vlx
