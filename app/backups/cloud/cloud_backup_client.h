#pragma once

#include "app/backups/cloud/cloud_destination.h"
#include "app/core/net/http_client.h"

#include <QString>

#include <memory>
#include <optional>

#include "app/base/result.h"

namespace vlx {

class Clock;
class VlxSecureStorage;

// How a client reaches its destination. The limits bound every connection
// test: a server that accepts and never answers ends the test with a time-out
// rather than holding it open.
struct CloudClientOptions {
    HttpTimeLimits limits;
    const Clock* clock = nullptr;  // the signing time; the system clock when null
};

// The connection to one destination, made for one test and dropped after it.
// Blocking: run it off the UI thread.
class CloudBackupClient {
public:
    virtual ~CloudBackupClient() = default;
    // Nothing when the destination answered as a working one, else a sentence
    // for the user. Never raises; no text carries a credential. Redirects are
    // reported, never followed, so no credential reaches another address.
    virtual std::optional<QString> probeConnection() const = 0;
};

enum class CloudClientProblem {
    noCredentials,          // the secure store holds no entry for the destination
    noAddress,              // the destination lacks the address fields of its kind
    credentialsUnreadable,  // the secure store could not be read now
};

struct CloudClientFailure {
    CloudClientProblem problem;
    QString detail;  // the secure store's message for credentialsUnreadable
};

// "Missing credentials", "The destination has no address" or "The credentials
// could not be read: " followed by the store's message.
QString cloudClientFailureText(const CloudClientFailure& failure);

// The client for the destination's kind, with its credentials from the secure
// store. An S3 destination without a region signs for "us-east-1".
Result<std::unique_ptr<CloudBackupClient>, CloudClientFailure> clientForDestination(
    const CloudBackupDestination& destination, VlxSecureStorage& secrets, const CloudClientOptions& options = {});

}  // namespace vlx
