#pragma once

#include "app/catalog/scan/intake_walk.h"
#include "app/yard/intake/content_duplicates.h"

#include <chrono>

namespace vlx {

struct IntakeEntryLimits {
    std::chrono::milliseconds hashAndSize = std::chrono::seconds(60);  // each, per file
    std::chrono::milliseconds compare = kContentCompareLimit;          // per pair of files
};

// The Switching Yard's entry for one file (`admitIntakeFile`), run on the
// walk's thread: refuses what is not an importable video (counted only when
// the user named it directly), counts paths already in the Yard, reads the
// hash and size (each within its limit; a failure counts unreadable) and adds
// a "Pending" item. An item whose bytes equal those of a file the Yard already
// holds (a hash match confirmed by a full comparison) is added as "Duplicate"
// and remembered in `duplicateOf`.
void admitIntakeFile(IntakeState& state, const QString& file, bool direct, const IntakeEntryLimits& limits = {});

IntakeEntryCallback switchingYardIntakeEntry(const IntakeEntryLimits& limits = {});

}  // namespace vlx
