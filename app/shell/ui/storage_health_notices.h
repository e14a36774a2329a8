#pragma once

#include "app/library/storage/storage_health_controller.h"

class QWidget;

namespace vlx {

// Storage notices as notice bars over `window`: "can't be reached" as a
// warning that stays until closed or dismissed, "is back" as a success.
StorageNoticeSink storageNoticesIn(QWidget* window);

}  // namespace vlx
