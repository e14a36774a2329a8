#pragma once

#include "app/core/processing_center.h"

#include <QByteArray>
#include <QDateTime>

#include "app/base/result.h"

namespace vlx {

// The "vlx-processing-history" document: the finished jobs of the Processing
// Center, compact JSON.
QByteArray encodeProcessingHistory(const std::vector<ProcessingJob>& finished, const QDateTime& exportedAt);

// The finished jobs of a history document, in file order. A document of
// another schema or a newer version yields no jobs (and no error); a malformed
// document or an entry field of the wrong type is an error.
Result<std::vector<ProcessingJob>> decodeProcessingHistory(const QByteArray& text);

}  // namespace vlx
