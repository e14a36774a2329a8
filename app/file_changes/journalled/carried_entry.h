#pragma once

#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QString>

#include <optional>

namespace vlx {

// A step that gives a finished file of the program's its name may carry the
// Track Record entry its caller records with it, so that the start after a
// kill between the step and that record writes the same entry instead of
// none. The step's details: the entry's type, source path, old name and
// details; the names it took are the step's own.
QString stepDetailsCarrying(const TrackRecordEntry& entry);

// The entry a step finished at the start after a kill writes, when its
// details carry one: its paths from the step, marked "recovered", with the
// stamp of the file at the step's target (`stampLeftFile`), which the start
// found to be the step's.
std::optional<TrackRecordEntry> entryCarriedBy(const FileOpJournalEntry& step);

}  // namespace vlx
