#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// How a write touched a table. `Any` stands for a change whose kind is not
// known; it matches rules of every kind.
enum class TableChangeKind : quint8 { Any, Insert, Update, Delete };

struct TableChange {
    QString table;
    TableChangeKind kind = TableChangeKind::Any;

    friend bool operator==(const TableChange&, const TableChange&) = default;
};

// Expands changes by the rules that mirror the schema's cascading foreign
// keys (a delete of a pipeline run also deletes its pending items, and so on),
// following each table reached further, each table and kind once.
std::vector<TableChange> expandTableChanges(const std::vector<TableChange>& changes);

// The distinct table names of a set of changes, sorted.
QStringList changedTableNames(const std::vector<TableChange>& changes);

}  // namespace vlx
