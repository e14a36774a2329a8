#pragma once

#include "app/db/table_def.h"

#include <vector>

namespace vlx {

// The tables of the schema in their fixed order; a new file gets them created
// in this order.
const std::vector<const TableDef*>& schemaTables();

struct TableIndex {
    const TableDef* table;
    IndexDef index;
};

// The standard indexes of every table, in the one creation order of the schema
// (indexes that only an upgrade step creates are left out).
std::vector<TableIndex> standardIndexes();

}  // namespace vlx
