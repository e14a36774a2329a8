#pragma once

#include <functional>
#include <memory>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;
class VlxSecureStorage;

// What the organise and folder-rename runs call on their worker once files
// moved: while "auto_rescan_servers_after_rename" is on (read at each call),
// every saved media server is asked to rescan, one after another, and the
// call returns only once all were asked; otherwise it does nothing. The
// settings, database, store and clock must outlive the function.
std::function<void()> serverRescanAfterMoves(const SettingsStore& settings, std::shared_ptr<LibraryDatabase> database,
                                             std::shared_ptr<VlxSecureStorage> secrets, const Clock& clock);

}  // namespace vlx
