#pragma once

// A text column whose values are the words of an enum. The enum has a member
// `Unrecognised`, and in its namespace a function `storedWords(Enum)` giving
// each other member's word; the words are the stored texts, never changed
// once written, since old files must keep reading the same.

#include "app/db/result_row.h"
#include "app/db/sql_value.h"

#include <QString>

#include <concepts>
#include <span>
#include <type_traits>
#include <utility>

namespace vlx {

template <class Enum>
using StoredWords = std::span<const std::pair<Enum, const char*>>;

template <class Enum>
concept WordEnum = std::is_enum_v<Enum> && requires(Enum value) {
    { storedWords(value) } -> std::convertible_to<StoredWords<Enum>>;
    Enum::Unrecognised;
};

// The stored word of a member (its first, when older words of it are listed
// after it); the empty text for Unrecognised.
template <WordEnum Enum>
QString wordText(Enum value) {
    for (const auto& [member, word] : storedWords(value)) {
        if (member == value) return QString::fromLatin1(word);
    }
    return {};
}

// The member whose word the text is, letter case included; Unrecognised for
// any other text.
template <WordEnum Enum>
Enum wordValue(QStringView text) {
    for (const auto& [member, word] : storedWords(Enum::Unrecognised)) {
        if (text == QLatin1String(word)) return member;
    }
    return Enum::Unrecognised;
}

// One stored value of such a column. A text the enum does not know (written
// by another version of the program, or by hand) reads as Unrecognised and
// keeps its text, so that saving the row back writes what was read and the
// screens still show it; an older word of a member reads as that member and
// keeps its text the same way.
template <WordEnum Enum>
class StoredWord {
public:
    StoredWord() = default;
    // Implicit on purpose, so that `item.status = YardStatus::Ready;` reads like the assignment it is.
    StoredWord(Enum value) : value_(value) {}

    static StoredWord fromText(const QString& text) {
        StoredWord stored(wordValue<Enum>(text));
        if (text != wordText(stored.value_)) stored.keptText_ = text;
        return stored;
    }

    Enum value() const { return value_; }
    // The stored text: the text read when it is not the member's word, else the word.
    QString text() const { return keptText_.isNull() ? wordText(value_) : keptText_; }

    friend bool operator==(const StoredWord&, const StoredWord&) = default;
    friend bool operator==(const StoredWord& stored, Enum value) { return stored.value_ == value; }

private:
    Enum value_{};
    QString keptText_;
};

// The SQL value of a member, for statements that filter by one.
template <WordEnum Enum>
SqlValue toSqlValue(Enum value) {
    return wordText(value);
}
template <WordEnum Enum>
SqlValue toSqlValue(const StoredWord<Enum>& value) {
    return value.text();
}

// Reads the column as readColumn reads a text.
template <WordEnum Enum>
bool readColumn(const ResultRow& row, int column, StoredWord<Enum>& out) {
    QString text;
    if (!readColumn(row, column, text)) return false;
    out = StoredWord<Enum>::fromText(text);
    return true;
}

}  // namespace vlx
