#pragma once

#include "app/catalog/scan/tree_walk.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace vlx {

// What a worker worked out for the folder of its last file, made by `make`
// when `folder` is another one. A worker takes a folder's files a few at a
// time, so one kept value spares working it out again for each of them;
// holding the folder's listing keeps its address from being another
// folder's. Each call site (each `Make`) keeps its own value.
template <class Make>
const std::invoke_result_t<Make&>& lastFolderValue(const std::shared_ptr<const ListedFolder>& folder, Make&& make) {
    thread_local std::shared_ptr<const ListedFolder> last;
    thread_local std::optional<std::invoke_result_t<Make&>> value;
    if (last != folder || !value) {
        value.emplace(make());
        last = folder;
    }
    return *value;
}

}  // namespace vlx
