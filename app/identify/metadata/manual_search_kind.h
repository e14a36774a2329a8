#pragma once

namespace vlx {

// What a search by hand looks for.
enum class ManualSearchKind { series, film };

}  // namespace vlx
