#pragma once

#include "app/identify/metadata/backend_error.h"

#include <source_location>

namespace vlx::support {

// Files an online exchange's failure in the error journal: the message is
// `context` and the failure's text ("support create: request badResponse,
// HTTP 502"), the source "action", the code its kind ("connection",
// "insecure", "serverError", "unexpected"), and the place the caller's line
// in the program's source ("app/...:<line>").
void recordNetworkFailure(const ErrorReporter& journal, const QString& context, const NetworkFailure& failure,
                          std::source_location where = std::source_location::current());

}  // namespace vlx::support
