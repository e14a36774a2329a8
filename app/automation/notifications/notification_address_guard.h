#pragma once

#include "app/identify/metadata/image_address_policy.h"

#include <QString>

#include <functional>

namespace vlx {

// Webhook and ntfy requests must not reach this machine, the local network or
// a cloud instance's metadata service. Two checks: the host as written, before
// anything is resolved, and every numeric address the client is about to
// connect to, so that other spellings ("127.0.0.2", "[::ffff:127.0.0.1]",
// "localhost.") and names that resolve inside are refused too.

// The host text (lower case) is "localhost", a loopback or metadata address,
// a cloud metadata name, or begins like a private or link-local IPv4 address.
bool isBlockedNotificationHost(const QString& lowerCaseHost);

struct NotificationAddressPolicy {
    std::function<bool(const QString& lowerCaseHost)> blockedHost = &isBlockedNotificationHost;
    // Judges each address at connect time. Only tests that run their peers on
    // this machine widen it.
    AddressFilter allowAddress = &isPublicAddress;
};

}  // namespace vlx
