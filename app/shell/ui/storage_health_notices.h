#pragma once

#include "app/catalog/storage/storage_health_controller.h"

class QWidget;

namespace vlx {

// The in-app "can't be reached" notices are taken down when folders are back.
StorageNoticeSink storageNotices();

// The banner of folders that can't be reached, as the home view, the
// Switching Yard and the storage page show it: "Manage folders" opens the
// settings page of the folders concerned.
QWidget* makeStorageHealthBanner(StorageHealthController& controller);

}  // namespace vlx
