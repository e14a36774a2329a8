#pragma once

#include "app/catalog/storage/storage_health_controller.h"

class QWidget;

namespace vlx {

// Storage notices as notice bars over `window`: "can't be reached" as a
// warning that stays until closed or dismissed, "is back" as a success.
StorageNoticeSink storageNoticesIn(QWidget* window);

// The banner of folders that can't be reached, as the home view, the
// Switching Yard and the storage page show it: "Manage folders" opens the
// settings page of the folders concerned.
QWidget* makeStorageHealthBanner(StorageHealthController& controller);

}  // namespace vlx
