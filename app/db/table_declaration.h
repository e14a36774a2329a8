#pragma once

// The vocabulary in which every table of the schema is declared once.
//
// A table header lists its columns in one X-macro, one line per column in
// declaration order, reading like the table of its documentation:
//
//   #define VLX_LIBRARY_ROOTS_COLUMNS(COL) <line continuations left out here>
//       COL(id,       "id",        Integer,  NotNull,  AutoId,    0,  NoExtra)
//       COL(path,     "path",      Text,     NotNull,  NoDefault, {}, NoExtra)
//       COL(lastScan, "last_scan", DateTime, Nullable, NoDefault, {}, NoExtra)
//
// (field, SQL name, kind, nullability, SQL default, the row record's
// constructor default, extra declarations); the kind `TextAs(T)` is a text
// column whose record field is `T`, an enum's stored word (stored_word.h).
// The same list then gives the row record's fields (VLX_ROW_FIELDS), the
// companion's fields (VLX_COMPANION_FIELDS), the runtime column descriptions
// (VLX_COLUMN_DEFS) and the per-column glue between them (VLX_TABLE_CODEC,
// VLX_TABLE_AS_COMPANION).
// Everything else (SQL text, checks, binding, text forms) is generic code over
// the runtime descriptions, compiled once.

#include "app/db/db_error.h"
#include "app/db/result_row.h"
#include "app/db/sql_value.h"
#include "app/db/table_def.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx::col {

inline constexpr SqlDefault NoDefault{};
inline constexpr SqlDefault AutoId{SqlDefault::Kind::AutoId};
inline constexpr SqlDefault DefaultNow{SqlDefault::Kind::CurrentTime};
constexpr SqlDefault DefaultText(const char* text) {
    return {SqlDefault::Kind::Text, text};
}
constexpr SqlDefault DefaultInt(qint64 value) {
    return {SqlDefault::Kind::Integer, nullptr, value};
}
constexpr SqlDefault DefaultBool(bool value) {
    return {SqlDefault::Kind::Boolean, nullptr, value ? 1 : 0};
}
constexpr SqlDefault DefaultReal(double value) {
    return {SqlDefault::Kind::Real, nullptr, 0, value};
}

inline constexpr ColumnExtra NoExtra{};
constexpr ColumnExtra Constraint(const char* text) {
    return {text};
}
constexpr ColumnExtra Length(int minimum, int maximum) {
    return {nullptr, minimum, maximum};
}
inline constexpr ColumnExtra NotRequiredOnInsert{nullptr, 0, 0, true};

}  // namespace vlx::col

namespace vlx {

// Whether a record's id is one for the database to assign: an auto-assigned
// id below 1.
inline bool idLeftToDatabase(qint64 value, const SqlDefault& declared) {
    return declared.isAutoId() && value < 1;
}

// A companion field from a record field. The auto-assigned id is absent while
// it is below 1, so that the database assigns it.
inline ColumnValue<qint64> columnValueOf(qint64 value, const SqlDefault& declared) {
    if (idLeftToDatabase(value, declared)) return ColumnValue<qint64>::absent();
    return value;
}
template <class T>
ColumnValue<T> columnValueOf(const T& value, const SqlDefault&) {
    return value;
}
template <class T>
ColumnValue<T> columnValueOf(const std::optional<T>& value, const SqlDefault&) {
    return value;
}

// The failure of mapping a result row whose column `index` of `table` is
// missing or NULL although the record requires it.
DbError unmappableRow(const TableDef& table, std::size_t index, QStringView prefix);

}  // namespace vlx

#define VLX_COLUMN_TYPE_Integer qint64
#define VLX_COLUMN_TYPE_Text QString
#define VLX_COLUMN_TYPE_Boolean bool
#define VLX_COLUMN_TYPE_DateTime QDateTime
#define VLX_COLUMN_TYPE_Real double
// A text column held in the record as `T`, a StoredWord (stored_word.h).
#define VLX_COLUMN_TYPE_TextAs(T) T
#define VLX_COLUMN_KIND_Integer ::vlx::ColumnKind::Integer
#define VLX_COLUMN_KIND_Text ::vlx::ColumnKind::Text
#define VLX_COLUMN_KIND_Boolean ::vlx::ColumnKind::Boolean
#define VLX_COLUMN_KIND_DateTime ::vlx::ColumnKind::DateTime
#define VLX_COLUMN_KIND_Real ::vlx::ColumnKind::Real
#define VLX_COLUMN_KIND_TextAs(T) ::vlx::ColumnKind::Text
#define VLX_FIELD_TYPE_NotNull(T) T
#define VLX_FIELD_TYPE_Nullable(T) std::optional<T>
#define VLX_IS_NULLABLE_NotNull false
#define VLX_IS_NULLABLE_Nullable true

#define VLX_ROW_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    VLX_FIELD_TYPE_##null(VLX_COLUMN_TYPE_##kind) field = rowDefault;
#define VLX_COMPANION_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    ::vlx::ColumnValue<VLX_COLUMN_TYPE_##kind> field;
#define VLX_COLUMN_DEF(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    ::vlx::ColumnDef{sql, #field, VLX_COLUMN_KIND_##kind, VLX_IS_NULLABLE_##null, sqlDefault, extra},

// Inside a struct: one field per column.
#define VLX_ROW_FIELDS(COLUMNS) COLUMNS(VLX_ROW_FIELD)
#define VLX_COMPANION_FIELDS(COLUMNS) COLUMNS(VLX_COMPANION_FIELD)
// Inside braces: the runtime column descriptions, in declaration order.
#define VLX_COLUMN_DEFS(COLUMNS) COLUMNS(VLX_COLUMN_DEF)

// The table object: the table's description and the conversions between its
// row record, its companion and result rows.
#define VLX_TABLE_CLASS(Table, RowType, CompanionType)                                            \
    class Table {                                                                                 \
    public:                                                                                       \
        using Row = RowType;                                                                      \
        using Companion = CompanionType;                                                          \
        static const ::vlx::TableDef& definition();                                               \
        /* The companion for saving: every column present, the id only once assigned. */          \
        static Companion asCompanion(const Row& row);                                             \
        static ::vlx::ColumnCells cells(const Companion& companion);                              \
        static QString text(const Companion& companion) {                                         \
            return ::vlx::companionText(definition(), cells(companion));                          \
        }                                                                                         \
        /* Reads the row's columns by SQL name (or "<prefix>.<SQL name>" when given). */          \
        static ::vlx::DbResult<Row> mapRow(const ::vlx::ResultRow& row, QStringView prefix = {}); \
    };

#define VLX_CODEC_TO_COMPANION(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    companion.field = ::vlx::columnValueOf(row.field, sqlDefault);
#define VLX_CODEC_TO_CELL(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    cells.push_back(companion.field.cell());
#define VLX_CODEC_READ(field, sql, kind, null, sqlDefault, rowDefault, extra)          \
    if (!::vlx::readColumn(row, layout[index], out.field))                             \
        return tl::make_unexpected(::vlx::unmappableRow(definition(), index, prefix)); \
    ++index;

// In the table's source file (with `using namespace vlx::col;`): cells and mapRow.
#define VLX_TABLE_CODEC(Table, COLUMNS)                                                          \
    ::vlx::ColumnCells Table::cells(const Companion& companion) {                                \
        ::vlx::ColumnCells cells;                                                                \
        cells.reserve(definition().columns().size());                                            \
        COLUMNS(VLX_CODEC_TO_CELL)                                                               \
        return cells;                                                                            \
    }                                                                                            \
    ::vlx::DbResult<Table::Row> Table::mapRow(const ::vlx::ResultRow& row, QStringView prefix) { \
        const std::vector<int>& layout = row.layoutFor(definition(), prefix);                    \
        Row out;                                                                                 \
        std::size_t index = 0;                                                                   \
        COLUMNS(VLX_CODEC_READ)                                                                  \
        return out;                                                                              \
    }

// The standard asCompanion: every column present, the id absent below 1.
#define VLX_TABLE_AS_COMPANION(Table, COLUMNS)            \
    Table::Companion Table::asCompanion(const Row& row) { \
        Companion companion;                              \
        COLUMNS(VLX_CODEC_TO_COMPANION)                   \
        return companion;                                 \
    }
