#pragma once

#include <QString>

namespace vlx::support {

// A random version-4 UUID in lower case (36 characters) from the
// cryptographic random source; empty when that source fails.
QString randomUuidV4();

}  // namespace vlx::support
