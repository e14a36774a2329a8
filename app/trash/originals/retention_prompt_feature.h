#pragma once

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The feature whose first-use retention question is due: the first feature, in
// the usual order, that has not been asked about and has preserved originals.
// A feature whose rows cannot be read is passed over. Blocking.
std::optional<QString> pendingRetentionPromptFeature(LibraryDatabase& database, const SettingsStore& settings);

}  // namespace vlx
