#pragma once

#include "app/db/row_writes.h"
#include "app/db/table_declaration.h"

namespace vlx::test {

// A table that uses the declarations no table of the schema needs yet: a
// column constraint text, length checks, a quoted text default, the current
// time as default, a real, an integer default, a non-nullable column an insert
// may leave out, a table-level unique key, a partial index, and the
// insert-or-ignore mode.
// clang-format off
#define VLX_SAMPLE_COLUMNS(COL) \
    COL(id,            "id",             Integer,  NotNull,  AutoId,              0,  NoExtra) \
    COL(preservedPath, "preserved_path", Text,     NotNull,  NoDefault,           {}, Constraint("NOT NULL UNIQUE")) \
    COL(name,          "name",           Text,     Nullable, NoDefault,           {}, Length(1, 5)) \
    COL(note,          "note",           Text,     NotNull,  DefaultText("it's"), {}, NoExtra) \
    COL(createdAt,     "created_at",     DateTime, NotNull,  DefaultNow,          {}, NoExtra) \
    COL(score,         "score",          Real,     Nullable, DefaultReal(0.5),    {}, NoExtra) \
    COL(attempts,      "attempts",       Integer,  NotNull,  DefaultInt(0),       0,  NoExtra) \
    COL(label,         "label",          Text,     NotNull,  NoDefault,           {}, NotRequiredOnInsert)
// clang-format on

struct Sample {
    VLX_ROW_FIELDS(VLX_SAMPLE_COLUMNS)
};
struct SamplesCompanion {
    VLX_COMPANION_FIELDS(VLX_SAMPLE_COLUMNS)
};
VLX_TABLE_CLASS(Samples, Sample, SamplesCompanion)
DbResult<EncodedNewRow> encodeNewRow(const Sample& sample);

}  // namespace vlx::test
