/*
 * Checks the one-line description of a notification endpoint by filling in an endpoint for each
 * row of a table and comparing the whole line, separators included.
 */
#include "app/automation/notifications/endpoint_summary.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using E = NotificationEvent;

TEST(EndpointSummaryTest, TheDetailsLineNamesTypeEventCountSigningAndLogin) {
    struct Case {
        QString type;
        std::vector<E> events;
        bool hmac;
        QString authMode;
        QString expected;
    };
    // The type is shown in capitals, and the noun follows the count: "1 event", but "0 events" and
    // "2 events". Signing and login add a part only when present, so "none" adds nothing. The
    // modes bearer, basic and header get the word "auth" after them.
    const std::vector<Case> cases{
        {QStringLiteral("ntfy"), {E::renameError}, false, QStringLiteral("none"), QStringLiteral("NTFY · 1 event")},
        {QStringLiteral("webhook"),
         {E::renameError, E::integrityFlagged, E::libraryScanComplete},
         true,
         QStringLiteral("bearer"),
         QStringLiteral("WEBHOOK · 3 events · HMAC signed · bearer auth")},
        {QStringLiteral("smtp"), {}, false, QStringLiteral("none"), QStringLiteral("SMTP · 0 events")},
        {QStringLiteral("webhook"),
         {E::renameError, E::renameBatchComplete},
         false,
         QStringLiteral("basic"),
         QStringLiteral("WEBHOOK · 2 events · basic auth")},
        {QStringLiteral("webhook"),
         {E::renameError},
         false,
         QStringLiteral("header"),
         QStringLiteral("WEBHOOK · 1 event · header auth")},
        // A mode written by a newer version is shown as it is stored.
        {QStringLiteral("webhook"),
         {E::renameError},
         false,
         QStringLiteral("oauth"),
         QStringLiteral("WEBHOOK · 1 event · oauth")},
    };
    for (const Case& c : cases) {
        NotificationEndpoint endpoint;
        endpoint.type = c.type;
        endpoint.enabledEvents = c.events;
        endpoint.hmacEnabled = c.hmac;
        endpoint.authMode = c.authMode;
        // The expected line is printed on failure, because the rows have no name of their own to
        // tell them apart.
        EXPECT_EQ(endpointDetailsLine(endpoint), c.expected) << c.expected.toStdString();
    }
}

}  // namespace
