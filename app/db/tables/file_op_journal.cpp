/*
 * Builds the journal's table definition, companion conversion and row codec from the one column
 * list in the header, so they name the same columns.
 */
#include "app/db/tables/file_op_journal.h"

namespace vlx {

using namespace vlx::col;

const TableDef& FileOpJournal::definition() {
    static const TableDef table("file_op_journal", "FileOpJournalCompanion",
                                {VLX_COLUMN_DEFS(VLX_FILE_OP_JOURNAL_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(FileOpJournal, VLX_FILE_OP_JOURNAL_COLUMNS)
VLX_TABLE_CODEC(FileOpJournal, VLX_FILE_OP_JOURNAL_COLUMNS)

}  // namespace vlx
