#pragma once

#include "app/base/result.h"
#include "app/match_audit/audit_judging.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx::match_audit {

// One pass of the audit over the items of one server.

// What a file is taken to be; nothing when nothing is known of it, a failure
// when the look-up could not be made.
using IdentificationLookup =
    std::function<Result<std::optional<FileIdentification>>(const servers::ServerMediaItem& item)>;
// Hears every item that has a path, with its finding (nothing: it agrees).
using AuditResultCallback =
    std::function<void(const servers::ServerMediaItem& item, const std::optional<ServerMatchFinding>& finding)>;

struct AuditPassOptions {
    // Look every item up, also those whose server ids and title agree.
    bool deepVerify = false;
    // Called after every item with (done, total).
    std::function<void(int done, int total)> progress;
    // Audit at most two episodes per show season (`sampleSeasons`).
    bool sample = true;
    // Ends the pass after the item in hand.
    std::stop_token stop;
};

struct AuditPassCounts {
    int handled = 0;      // items reached, those without a path included
    int withoutPath = 0;  // items without a file path

    bool operator==(const AuditPassCounts&) const = default;
};

// Judges the items (sampled when asked) with one look-up per look-up key:
// an item that carries an id and whose server title agrees with its file name
// is accepted without one unless `deepVerify` is set. A failed look-up is
// logged and counts as nothing known, for every item of its key. Blocking:
// the look-up may ask the network.
AuditPassCounts auditServer(const std::vector<servers::ServerMediaItem>& items, const IdentificationLookup& lookup,
                            const AuditResultCallback& onResult, const AuditPassOptions& options = {});

}  // namespace vlx::match_audit
