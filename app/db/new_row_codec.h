#pragma once

// A table's new rows straight from its row records, for the writes that
// encode many of them (a scan's, a restore's): the same row as the cells of
// the record's companion give, without building the companion and its cells.

#include "app/db/row_writes.h"
#include "app/db/table_declaration.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// One record field as its companion field's cell, in the field's stored form.
inline void addStoredValue(EncodedNewRow::Builder& row, const QString& value) {
    row.value(QStringView(value));
}
inline void addStoredValue(EncodedNewRow::Builder& row, qint64 value) {
    row.value(value);
}
template <class T>
void addStoredValue(EncodedNewRow::Builder& row, const T& value) {
    row.value(toSqlValue(value));
}

// As columnValueOf: an auto-assigned id below 1 is absent.
inline void addNewRowField(EncodedNewRow::Builder& row, qint64 value, const SqlDefault& declared) {
    if (idLeftToDatabase(value, declared)) {
        row.absent();
    } else {
        row.value(value);
    }
}
template <class T>
void addNewRowField(EncodedNewRow::Builder& row, const T& value, const SqlDefault&) {
    addStoredValue(row, value);
}
template <class T>
void addNewRowField(EncodedNewRow::Builder& row, const std::optional<T>& value, const SqlDefault&) {
    if (value) {
        addStoredValue(row, *value);
    } else {
        row.null();
    }
}

}  // namespace vlx

#define VLX_CODEC_TO_NEW_ROW(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    ::vlx::addNewRowField(builder, row.field, sqlDefault);

// In the table's source file, beside VLX_TABLE_AS_COMPANION (whose companion
// it encodes): `encodeNewRow(const Row&)`, declared in the table's header,
// checked and encoded as EncodedNewRow::encode does the companion's cells. A
// refused record's refusal names every cell, so it is made from those.
#define VLX_TABLE_NEW_ROW(Table, COLUMNS)                                                                \
    ::vlx::DbResult<::vlx::EncodedNewRow> encodeNewRow(const Table::Row& row) {                          \
        ::vlx::EncodedNewRow::Builder builder(Table::definition());                                      \
        COLUMNS(VLX_CODEC_TO_NEW_ROW)                                                                    \
        if (auto encoded = builder.finish()) return std::move(*encoded);                                 \
        return ::vlx::EncodedNewRow::encode(Table::definition(), Table::cells(Table::asCompanion(row))); \
    }
