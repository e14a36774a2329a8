#pragma once

#include "app/identify/metadata/vlx_proxy.h"

#include <stdexcept>
#include <utility>

namespace vlx {

// The answer of a look-up the analysis cannot go on without. A failed exchange
// ends the analysis of the item: the Switching Yard marks it "Error" with this text.
template <typename T>
T lookedUp(Lookup<T> result) {
    if (!result) throw std::runtime_error(result.error().text.toStdString());
    return std::move(*result);
}

}  // namespace vlx
