/*
 * Checks what is taken out of text on its way to the log. redactSecrets replaces the value that
 * follows a secret's name and leaves the rest, addressForLog cuts a URL down to where it points,
 * and the last test writes a line through Qt's logging to see that a capture gets it already
 * redacted.
 */
#include "app/core/log.h"
#include "tests/support/fixtures.h"

#include <QDebug>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct RedactCase {
    const char* input;
    const char* expected;
};

class RedactSecrets : public ::testing::TestWithParam<RedactCase> {};

// Compares the whole line, so hiding too much fails just as hiding too little does.
TEST_P(RedactSecrets, HidesTheSecretAndKeepsTheRest) {
    EXPECT_EQ(vlx::log::redactSecrets(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The value ends at an ampersand, a quote or a space, so abc123&x=1 keeps &x=1, and the word
// Bearer stays. The last two rows hold harmless lines: monkey only ends in key, and "the key:" in
// a sentence is not a parameter.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedactSecrets,
    ::testing::Values(
        RedactCase{"GET http://h/library?X-Plex-Token=abc123&x=1 failed",
                   "GET http://h/library?X-Plex-Token=<redacted>&x=1 failed"},
        RedactCase{"Authorization: Bearer eyJhbGciOi.xyz sent", "Authorization: Bearer <redacted> sent"},
        RedactCase{"authorization=sekret", "authorization=<redacted>"},
        RedactCase{"request {\"api_key\": \"k-99\", \"q\": \"show\"}",
                   "request {\"api_key\": \"<redacted>\", \"q\": \"show\"}"},
        RedactCase{"smtp password=hunter2 user=bob", "smtp password=<redacted> user=bob"},
        RedactCase{"X-Plex-Token: tok42", "X-Plex-Token: <redacted>"},
        RedactCase{"https://api.example/?apikey=AAA&page=2", "https://api.example/?apikey=<redacted>&page=2"},
        RedactCase{"POST https://hooks.example/send?key=K-1&auth=A-2&page=3 failed",
                   "POST https://hooks.example/send?key=<redacted>&auth=<redacted>&page=3 failed"},
        RedactCase{"?api_key=a1&access_key=b2&secret=c3&password=d4",
                   "?api_key=<redacted>&access_key=<redacted>&secret=<redacted>&password=<redacted>"},
        RedactCase{"monkey=3 and the key: the sort order", "monkey=3 and the key: the sort order"},
        RedactCase{"no secrets in this line: tokens are counted", "no secrets in this line: tokens are counted"}));

// User, password, path, query and fragment all go, since a path such as /services/abc can itself
// be the secret. A port appears only if the URL has one.
TEST(AddressForLog, KeepsOnlySchemeHostAndPort) {
    EXPECT_EQ(vlx::log::addressForLog(QUrl(QStringLiteral("https://u:pw@ntfy.example:8443/t0pic?auth=x#f"))),
              QStringLiteral("https://ntfy.example:8443"));
    EXPECT_EQ(vlx::log::addressForLog(QUrl(QStringLiteral("http://hooks.example/services/abc"))),
              QStringLiteral("http://hooks.example"));
}

TEST(LogSink, ObserversSeeRedactedLines) {
    vlx::test::LogCapture capture;
    qInfo().noquote() << "HttpClient: retry with access_token=zzz";
    // Asserted first: if nothing had been captured, the check below would pass without proving
    // anything.
    ASSERT_TRUE(capture.contains(QStringLiteral("HttpClient: retry with access_token=<redacted>")));
    EXPECT_FALSE(capture.contains(QStringLiteral("zzz")));
}

}  // namespace
