#pragma once

// What a generated row record has beyond its fields: value equality (declared
// in the record as `bool operator==(const Row&) const = default;`), a hash
// that combines every field in column order, the text form
// "Row(field: value, ...)", the companion of its values (every column, except
// that a null in a nullable column is left out so that an insert of the record
// leaves that column to its default) and the JSON map (keys in column order,
// date-times as milliseconds since the epoch).
//
// In the table's header, after the record and companion:
//   VLX_GENERATED_RECORD_FUNCTIONS(MediaItemSegment, MediaItemSegmentsCompanion)
// In its source file (which includes app/db/tables/record_json.h):
//   VLX_GENERATED_RECORD_CODEC(MediaItemSegment, MediaItemSegmentsCompanion, VLX_MEDIA_ITEM_SEGMENTS_COLUMNS)

#include "app/db/table_declaration.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// One field inside a record's text form; a null prints as "null".
QString recordFieldText(qint64 value);
QString recordFieldText(double value);
QString recordFieldText(bool value);
QString recordFieldText(const QString& value);
QString recordFieldText(const QDateTime& value);
template <class T>
QString recordFieldText(const std::optional<T>& value) {
    return value ? recordFieldText(*value) : QStringLiteral("null");
}

// Folds one field into a record's hash.
std::size_t combineFieldHash(std::size_t seed, qint64 value);
std::size_t combineFieldHash(std::size_t seed, double value);
std::size_t combineFieldHash(std::size_t seed, bool value);
std::size_t combineFieldHash(std::size_t seed, const QString& value);
std::size_t combineFieldHash(std::size_t seed, const QDateTime& value);
template <class T>
std::size_t combineFieldHash(std::size_t seed, const std::optional<T>& value) {
    seed = combineFieldHash(seed, value.has_value());
    return value ? combineFieldHash(seed, *value) : seed;
}

// A companion field from a record field: present, except a null, which is absent.
template <class T>
ColumnValue<T> presentUnlessNull(const T& value) {
    return value;
}
template <class T>
ColumnValue<T> presentUnlessNull(const std::optional<T>& value) {
    return value ? ColumnValue<T>(*value) : ColumnValue<T>::absent();
}

}  // namespace vlx

#define VLX_GENERATED_RECORD_FUNCTIONS(Row, Companion)       \
    QString toText(const Row& row);                          \
    std::size_t qHash(const Row& row, std::size_t seed = 0); \
    Companion columnValuesOf(const Row& row);                \
    nlohmann::ordered_json toJsonMap(const Row& row);

#define VLX_RECORD_TEXT_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    parts << QStringLiteral(#field ": ") + ::vlx::recordFieldText(row.field);
#define VLX_RECORD_HASH_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    seed = ::vlx::combineFieldHash(seed, row.field);
#define VLX_RECORD_COMPANION_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    companion.field = ::vlx::presentUnlessNull(row.field);
#define VLX_RECORD_JSON_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    json[#field] = ::vlx::recordJsonValue(row.field);

#define VLX_GENERATED_RECORD_CODEC(Row, Companion, COLUMNS)                                    \
    QString toText(const Row& row) {                                                           \
        QStringList parts;                                                                     \
        COLUMNS(VLX_RECORD_TEXT_FIELD)                                                         \
        return QStringLiteral(#Row "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')'); \
    }                                                                                          \
    std::size_t qHash(const Row& row, std::size_t seed) {                                      \
        COLUMNS(VLX_RECORD_HASH_FIELD)                                                         \
        return seed;                                                                           \
    }                                                                                          \
    Companion columnValuesOf(const Row& row) {                                                 \
        Companion companion;                                                                   \
        COLUMNS(VLX_RECORD_COMPANION_FIELD)                                                    \
        return companion;                                                                      \
    }                                                                                          \
    nlohmann::ordered_json toJsonMap(const Row& row) {                                         \
        nlohmann::ordered_json json = nlohmann::ordered_json::object();                        \
        COLUMNS(VLX_RECORD_JSON_FIELD)                                                         \
        return json;                                                                           \
    }
