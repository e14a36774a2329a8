#pragma once

#include "app/catalog/ui/library_entry_removal.h"

#include <memory>
#include <optional>

namespace vlx::test {

// The app lock's question as the shell hands it to the library's screens,
// answered `answer` every time (yes: as with no PIN or password set). No way
// to delete files comes with it.
inline std::shared_ptr<const LibraryFileDeletes> appLockAnswering(std::optional<bool> answer = true) {
    auto deletes = std::make_shared<LibraryFileDeletes>();
    deletes->authorize = [answer](QWidget*, const QString&) { return answer; };
    return deletes;
}

}  // namespace vlx::test
