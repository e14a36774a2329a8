#pragma once

#include "app/db/table_def.h"

#include <QString>

namespace vlx {

// The schema's table with this SQL name, or nullptr.
const TableDef* schemaTableNamed(const QString& sqlName);

}  // namespace vlx
