#pragma once

#include "app/catalog/scan/media_kind_verifier.h"

namespace vlx {

class VlxProxy;

// Settles TV or Movie for a doubtful show name through the hosted
// metadata service: it searches the name as a series and as a film and takes
// the kind whose best title match scores at least 80 and more than the
// other's; otherwise, and when a search fails (logged "_verifyTypeViaApi:
// <error>"), the current kind stays. The scan keeps the verdicts per name.
class MetadataKindVerifier final : public MediaKindVerifier {
public:
    explicit MetadataKindVerifier(VlxProxy& proxy);

    MediaKindAnswer verifyKind(const QString& showName, MediaKind currentKind, bool skipFilmSearch,
                               bool skipSeriesSearch) override;

private:
    VlxProxy& proxy_;
};

}  // namespace vlx
