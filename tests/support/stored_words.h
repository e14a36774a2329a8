#pragma once

// Tests state a stored word (a Switching Yard status or item type) by its
// text, the form the user's library file keeps:
//   EXPECT_EQ(item.status, QStringLiteral("Ready"));
// and failures print that text.

#include "app/db/stored_word.h"

#include <QString>

#include <ostream>

namespace vlx {

template <WordEnum Enum>
bool operator==(const StoredWord<Enum>& stored, const QString& text) {
    return stored.text() == text;
}
template <WordEnum Enum>
bool operator==(const StoredWord<Enum>& stored, QLatin1String text) {
    return stored.text() == text;
}
template <WordEnum Enum>
bool operator==(Enum value, const QString& text) {
    return wordText(value) == text;
}

template <WordEnum Enum>
void PrintTo(const StoredWord<Enum>& stored, std::ostream* out) {
    *out << '"' << stored.text().toStdString() << '"';
}
template <WordEnum Enum>
void PrintTo(const Enum& value, std::ostream* out) {
    *out << '"' << wordText(value).toStdString() << '"';
}

}  // namespace vlx
