#pragma once

#include "app/catalog/roots/library_row_operations.h"

#include <QString>

namespace vlx {

// The words of the Smart Purge screens.
QString smartPurgeMovedLine(const SmartPurgeFinding& finding);  // "<old>  →  <new>"
QString smartPurgeMovedHeader(int count);
QString smartPurgeMissingHeader(int count);
QString smartPurgeMissingNote();
QString smartPurgeReviewHeader(int count);
// "Remove <n> missing entries in 15 days" ("entry" for one).
QString smartPurgeRemoveMissingLabel(int count);

}  // namespace vlx
