#include "app/db/schema_lookup.h"

#include "app/db/schema.h"

namespace vlx {

const TableDef* schemaTableNamed(const QString& sqlName) {
    for (const TableDef* table : schemaTables()) {
        if (table->sqlName() == sqlName) return table;
    }
    return nullptr;
}

}  // namespace vlx
