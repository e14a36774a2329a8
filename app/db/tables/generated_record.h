#pragma once

// Generated row records: plain values of one table row with value equality, a
// hash, a text form ("PipelineRun(id: 4, templateId: null, ...)") and a JSON
// form (keys in column order, date-times as milliseconds since the epoch, an
// enum's column as its stored word).
//
// In the header, after the record struct (which declares its equality with
// VLX_GENERATED_RECORD_EQUALITY):
//   VLX_GENERATED_RECORD_FUNCTIONS(PipelineRun)
// In the source (with <nlohmann/json.hpp> included):
//   VLX_GENERATED_RECORD_CODEC(PipelineRuns, PipelineRun, VLX_PIPELINE_RUNS_COLUMNS)
// The codec also defines the table's asCompanion for such records: a nullable
// column whose value is null is left absent (an insert leaves it to its
// default), and so is an id below 1.

#include "app/db/stored_word.h"
#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <nlohmann/json_fwd.hpp>

#include <QHash>
#include <QStringList>

#include <optional>

namespace vlx::record {

inline QString valueText(qint64 value) {
    return QString::number(value);
}
inline QString valueText(double value) {
    return QString::number(value);
}
inline QString valueText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString valueText(const QString& value) {
    return value;
}
inline QString valueText(const QDateTime& value) {
    return isoDateTimeText(value);
}
template <WordEnum Enum>
QString valueText(const StoredWord<Enum>& value) {
    return value.text();
}
template <class T>
QString valueText(const std::optional<T>& value) {
    return value ? valueText(*value) : QStringLiteral("null");
}

inline size_t combine(size_t seed, size_t hash) {
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}
template <class T>
size_t hashField(size_t seed, const T& value) {
    return combine(seed, qHash(value));
}
template <WordEnum Enum>
size_t hashField(size_t seed, const StoredWord<Enum>& value) {
    return combine(seed, qHash(value.text()));
}
template <class T>
size_t hashField(size_t seed, const std::optional<T>& value) {
    return value ? hashField(combine(seed, 1), *value) : combine(seed, 0);
}

// The JSON value of a field; `Json` is nlohmann::ordered_json, named by the
// caller so that this header needs only the forward declaration.
template <class Json>
Json jsonValue(qint64 value) {
    return Json(value);
}
template <class Json>
Json jsonValue(double value) {
    return Json(value);
}
template <class Json>
Json jsonValue(bool value) {
    return Json(value);
}
template <class Json>
Json jsonValue(const QString& value) {
    return Json(value.toStdString());
}
template <class Json>
Json jsonValue(const QDateTime& value) {
    return Json(value.toMSecsSinceEpoch());
}
template <class Json, WordEnum Enum>
Json jsonValue(const StoredWord<Enum>& value) {
    return Json(value.text().toStdString());
}
template <class Json, class T>
Json jsonValue(const std::optional<T>& value) {
    return value ? jsonValue<Json>(*value) : Json(nullptr);
}

// A companion field of a generated record: null and an unassigned id stay absent.
inline ColumnValue<qint64> insertableValue(qint64 value, const SqlDefault& declared) {
    return columnValueOf(value, declared);
}
template <class T>
ColumnValue<T> insertableValue(const T& value, const SqlDefault&) {
    return value;
}
template <class T>
ColumnValue<T> insertableValue(const std::optional<T>& value, const SqlDefault&) {
    return value ? ColumnValue<T>(*value) : ColumnValue<T>::absent();
}

}  // namespace vlx::record

#define VLX_GENERATED_RECORD_EQUALITY(RowType) friend bool operator==(const RowType&, const RowType&) = default;

#define VLX_GENERATED_RECORD_FUNCTIONS(RowType)                 \
    QString recordText(const RowType& row);                     \
    size_t qHash(const RowType& row, size_t seed = 0) noexcept; \
    nlohmann::ordered_json toJsonMap(const RowType& row);

#define VLX_RECORD_TEXT_PART(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    parts << QStringLiteral(#field ": ") + ::vlx::record::valueText(row.field);
#define VLX_RECORD_HASH_PART(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    seed = ::vlx::record::hashField(seed, row.field);
#define VLX_RECORD_JSON_PART(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    json[#field] = ::vlx::record::jsonValue<nlohmann::ordered_json>(row.field);
#define VLX_RECORD_TO_COMPANION(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    companion.field = ::vlx::record::insertableValue(row.field, sqlDefault);

#define VLX_GENERATED_RECORD_CODEC(Table, RowType, COLUMNS)                                        \
    VLX_TABLE_CODEC(Table, COLUMNS)                                                                \
    Table::Companion Table::asCompanion(const Row& row) {                                          \
        Companion companion;                                                                       \
        COLUMNS(VLX_RECORD_TO_COMPANION)                                                           \
        return companion;                                                                          \
    }                                                                                              \
    QString recordText(const RowType& row) {                                                       \
        QStringList parts;                                                                         \
        COLUMNS(VLX_RECORD_TEXT_PART)                                                              \
        return QStringLiteral(#RowType "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')'); \
    }                                                                                              \
    size_t qHash(const RowType& row, size_t seed) noexcept {                                       \
        COLUMNS(VLX_RECORD_HASH_PART)                                                              \
        return seed;                                                                               \
    }                                                                                              \
    nlohmann::ordered_json toJsonMap(const RowType& row) {                                         \
        nlohmann::ordered_json json = nlohmann::ordered_json::object();                            \
        COLUMNS(VLX_RECORD_JSON_PART)                                                              \
        return json;                                                                               \
    }
