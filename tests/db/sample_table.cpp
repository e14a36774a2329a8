/*
 * Supplies the code behind the samples table: its definition, built on the first call and shared
 * from then on, and the conversions that the macros generate from the one column list.
 */
#include "tests/db/sample_table.h"

#include "app/db/new_row_codec.h"

namespace vlx::test {

using namespace vlx::col;

const TableDef& Samples::definition() {
    static const TableDef table("samples", "SamplesCompanion", {VLX_COLUMN_DEFS(VLX_SAMPLE_COLUMNS)},
                                InsertMode::OrIgnore, {{QStringLiteral("name"), QStringLiteral("note")}},
                                {{2, "idx_samples_name", "name, created_at DESC", "score IS NULL"}});
    return table;
}
VLX_TABLE_AS_COMPANION(Samples, VLX_SAMPLE_COLUMNS)
VLX_TABLE_CODEC(Samples, VLX_SAMPLE_COLUMNS)
VLX_TABLE_NEW_ROW(Samples, VLX_SAMPLE_COLUMNS)

}  // namespace vlx::test
