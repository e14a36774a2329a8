#pragma once

#include "app/catalog/names/parsed_context.h"

#include <QString>

#include <optional>

namespace vlx {

// The verdict of an online kind check: TV or Movie, and the series name to
// store when the series search gave a close match.
struct MediaKindAnswer {
    MediaKind kind = MediaKind::Movie;
    std::optional<QString> canonicalShowName;
};

// Asks the metadata service whether a show name is a series or a film. The
// scan keeps the verdicts per show name; this interface only searches. An
// implementation answers `currentKind` when a look-up fails. Safe to call from
// several scan workers at once.
class MediaKindVerifier {
public:
    virtual ~MediaKindVerifier() = default;
    virtual MediaKindAnswer verifyKind(const QString& showName, MediaKind currentKind, bool skipFilmSearch,
                                       bool skipSeriesSearch) = 0;
};

}  // namespace vlx
