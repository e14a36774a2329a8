#pragma once

#include "app/catalog/scan/media_probe.h"

#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <stop_token>
#include <vector>

namespace vlx {

// One file's probe: its report, or why it could not be probed.
struct ScoredFile {
    QString path;
    Result<MediaQualityReport> report;
};

// Probes copies of one film or episode two at a time (one when there is only
// one) and orders them best first by quality score; files that could not be
// probed come last, in the order given. After a stop the files not yet
// probed count as not probed. Blocking.
std::vector<ScoredFile> rankFilesByQuality(MediaProbe& probe, const QStringList& paths, std::stop_token stop = {});

}  // namespace vlx
