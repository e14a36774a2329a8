#pragma once

#include "app/db/sql_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The kinds a column can have; each has one SQL type and one stored form
// (see toSqlValue).
enum class ColumnKind : quint8 { Integer, Text, Boolean, DateTime, Real };

// The default written into a column definition.
struct SqlDefault {
    enum class Kind : quint8 { None, AutoId, Text, Integer, Boolean, Real, CurrentTime };
    Kind kind = Kind::None;
    const char* text = nullptr;
    qint64 integer = 0;
    double real = 0;

    bool isAutoId() const { return kind == Kind::AutoId; }
    bool exists() const { return kind != Kind::None && kind != Kind::AutoId; }
    // The SQL literal or expression after "DEFAULT".
    QString sql() const;
};

// What a column declares beyond kind, nullability and default.
struct ColumnExtra {
    // Written in place of nullability, default and appended constraint.
    const char* constraintText = nullptr;
    // Length check of text values (0 = no bound).
    int minLength = 0;
    int maxLength = 0;
    // A non-nullable column without default that an insert may still leave out.
    bool notRequiredOnInsert = false;
};

struct ColumnDef {
    const char* sqlName;
    const char* fieldName;
    ColumnKind kind;
    bool nullable;
    SqlDefault sqlDefault;
    ColumnExtra extra;

    bool requiredOnInsert() const;
    // The column's definition text inside CREATE TABLE.
    QString definitionSql() const;
};

// An index the database creates at every opening where the file was new or
// upgraded. `order` places it in the one fixed creation order of the schema;
// an index of order kUpgradeOnlyIndex is not among those: only the upgrade
// step that names it creates it, so a new file does not have it.
inline constexpr int kUpgradeOnlyIndex = 0;
struct IndexDef {
    int order;
    const char* name;
    const char* columns;  // as written inside the parentheses, "DESC" included
    const char* where = nullptr;
    bool unique = false;
};

// How a save inserts a row that has no id yet.
enum class InsertMode : quint8 { Plain, OrReplace, OrIgnore };

// The description of one table: everything its SQL, checks, reads and writes
// are made from.
class TableDef {
public:
    TableDef(const char* sqlName, const char* companionName, std::vector<ColumnDef> columns, InsertMode insertMode,
             std::vector<QStringList> uniqueKeys = {}, std::vector<IndexDef> indexes = {}, QStringList primaryKey = {});

    const QString& sqlName() const { return sqlName_; }
    const QString& companionName() const { return companionName_; }
    const std::vector<ColumnDef>& columns() const { return columns_; }
    const std::vector<QStringList>& uniqueKeys() const { return uniqueKeys_; }
    const std::vector<IndexDef>& indexes() const { return indexes_; }
    InsertMode insertMode() const { return insertMode_; }
    // Index of the auto-assigned id column, or -1.
    int autoIdColumn() const { return autoIdColumn_; }
    // Whether an insert's cell of the column can have a problem (cellProblem):
    // the column is not nullable, has a length check or is required.
    bool checkedOnInsert(std::size_t column) const { return checkedOnInsert_[column]; }
    int columnIndex(QStringView sqlName) const;

    // "CREATE TABLE IF NOT EXISTS ..." with every column, key and unique key.
    const QString& createTableSql() const { return createTableSql_; }
    static QString createIndexSql(const QString& table, const IndexDef& index);

private:
    QString sqlName_;
    QString companionName_;
    std::vector<ColumnDef> columns_;
    InsertMode insertMode_;
    std::vector<QStringList> uniqueKeys_;
    std::vector<IndexDef> indexes_;
    QStringList primaryKey_;
    int autoIdColumn_ = -1;
    std::vector<bool> checkedOnInsert_;
    QString createTableSql_;
};

// One problem that the checks before a write found.
struct WriteProblem {
    QString field;
    QString message;
};

// The checks before a write: nulls in non-nullable columns, value checks, and
// (for an insert) columns required on insert that are absent.
std::vector<WriteProblem> checkWrite(const TableDef& table, const ColumnCells& cells, bool asInsert);
// The problem checkWrite finds with one cell of `column` in `state`, if any;
// `textLength` is its value's length when that is a text.
std::optional<QString> cellProblem(const ColumnDef& column, ColumnCell::State state,
                                   std::optional<qsizetype> textLength, bool asInsert);

// "<Companion>(id: Value.absent(), path: Value(D:\TV), ...)".
QString companionText(const TableDef& table, const ColumnCells& cells);

// The refusal text of a write with problems: "Sorry, <companion text> cannot be
// used for that because: " and one "• field: message" line per problem.
QString refusalMessage(const TableDef& table, const ColumnCells& cells, const std::vector<WriteProblem>& problems);

}  // namespace vlx
