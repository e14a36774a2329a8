#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// The words that carry no meaning of their own in a title ("the", "of", "&", "-", ...).
const QStringList& titleStopWords();
bool isStopWord(const QString& word);

// Forms of a title that differ only in case, "and" against "&", or word breaks in camel case.
QStringList titleStyleVariants(const QString& title);

// Up to 4 shorter titles: without a trailing year, then with words dropped from the end.
QStringList titlePrefixVariants(const QString& title);

// Up to 4 shorter titles with one content word left out, or words dropped from the start;
// empty for titles of fewer than 3 content words.
QStringList titleDropVariants(const QString& title);

}  // namespace vlx
