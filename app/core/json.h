#pragma once

#include <nlohmann/json.hpp>

namespace vlx {

// Documents and replies keep their keys in the order they were written or
// received, so the project's JSON values are the ordered kind. Every source
// uses this one name rather than an alias of its own, so that sources
// compiled together in one batch agree on what `Json` is.
using Json = nlohmann::ordered_json;

}  // namespace vlx
