#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The journal of intent of the file operations on people's files: one row per
// disk step, written before the step and closed ("done" or "aborted") after
// it, so that a step interrupted by a crash is completed or rolled back at the
// next start. Not part of the versioned schema: every open creates it when
// missing (and adds the columns a newer build brought), and only this
// program's own bookkeeping lives in it. The source's size and link count are
// taken with its identity (device, inode and the file system's own
// identifier), and the file system of the target's nearest folder that is
// there; a move across volumes adds the identity of its synced copy before
// that copy takes the target's name.
// clang-format off
#define VLX_FILE_OP_JOURNAL_COLUMNS(COL) \
    COL(id,           "id",            Integer,  NotNull,  AutoId,     0,  NoExtra) \
    COL(batchId,      "batch_id",      Text,     Nullable, NoDefault,  {}, NoExtra) \
    COL(itemId,       "item_id",       Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(op,           "op",            Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(sourcePath,   "source_path",   Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(targetPath,   "target_path",   Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(sourceDevice, "source_device", Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(sourceInode,  "source_inode",  Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(sourceSize,   "source_size",   Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(sourceLinks,  "source_links",  Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(copyDevice,   "copy_device",   Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(copyInode,    "copy_inode",    Integer,  Nullable, NoDefault,  {}, NoExtra) \
    COL(sourceFileSystem, "source_file_system", Integer, Nullable, NoDefault, {}, NoExtra) \
    COL(copyFileSystem,   "copy_file_system",   Integer, Nullable, NoDefault, {}, NoExtra) \
    COL(targetFileSystem, "target_file_system", Integer, Nullable, NoDefault, {}, NoExtra) \
    COL(recordSource, "record_source", Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(details,      "details",       Text,     Nullable, NoDefault,  {}, NoExtra) \
    COL(phase,        "phase",         Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(createdAt,    "created_at",    DateTime, NotNull,  DefaultNow, {}, NoExtra)
// clang-format on

struct FileOpJournalEntry {
    VLX_ROW_FIELDS(VLX_FILE_OP_JOURNAL_COLUMNS)
};
struct FileOpJournalCompanion {
    VLX_COMPANION_FIELDS(VLX_FILE_OP_JOURNAL_COLUMNS)
};
VLX_TABLE_CLASS(FileOpJournal, FileOpJournalEntry, FileOpJournalCompanion)

}  // namespace vlx
