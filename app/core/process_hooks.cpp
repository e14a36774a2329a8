#include "app/core/process_hooks.h"

namespace vlx {

ProcessHooks& processHooks() {
    static ProcessHooks hooks;
    return hooks;
}

}  // namespace vlx
