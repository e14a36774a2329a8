/*
 * Checks how failures of the metadata service become a BackendError and then a notice for the
 * user. An error reply goes through buildBackendError, and a failed connection is first classified
 * and then given a code. Both give the same envelope, from which the title, the message, the log
 * line and the display time are worked out. The tests share no state; journal entries, log lines
 * and notices are caught in local variables.
 */
#include "app/identify/metadata/backend_error.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

TEST(BuildBackendError, ReadsTheReplyAndWritesOneJournalEntry) {
    std::vector<ErrorReport> journal;
    const ErrorReporter record = [&](const ErrorReport& report) { journal.push_back(report); };
    // The texts have spaces around them that must be trimmed, and 12.9 seconds is cut to 12, not
    // rounded to 13.
    const Json reply = Json::parse(R"({"ok":false,"error":"  rate_limited ","retryable":false,"user_message":" Wait ",
        "incident":" inc-7 ","retry_after_sec":12.9})");

    const BackendError envelope = buildBackendError(record, 429, &reply, QStringLiteral("extra"));

    EXPECT_EQ(envelope.code, QStringLiteral("rate_limited"));
    EXPECT_FALSE(envelope.retryable);  // the reply's own flag wins
    EXPECT_EQ(envelope.userMessage, QStringLiteral("Wait"));
    EXPECT_EQ(envelope.incident, QStringLiteral("inc-7"));
    EXPECT_EQ(envelope.retryAfterSec, 12);
    EXPECT_EQ(envelope.http, 429);
    ASSERT_EQ(journal.size(), 1u);
    // The journal line ends with the extra text given by the caller, while source, code and
    // incident are also stored as fields of their own.
    EXPECT_EQ(journal[0].message, QStringLiteral("code=rate_limited http=429 retryable=false extra"));
    EXPECT_EQ(journal[0].source, QStringLiteral("backend"));
    EXPECT_EQ(journal[0].code, QStringLiteral("rate_limited"));
    EXPECT_EQ(journal[0].incident, QStringLiteral("inc-7"));
}

TEST(BuildBackendError, FallsBackToTheStatusOrTheGivenCode) {
    // An error of nothing but spaces counts as missing, so the code is made from the status: 502
    // gives "http_502". A wait written as text is ignored, not converted.
    const Json blank = Json::parse(R"({"error":"   ","retry_after_sec":"5"})");
    // The reporter is empty here, so an envelope has to be built without a journal to write to.
    const BackendError byStatus = buildBackendError({}, 502, &blank, std::nullopt);
    EXPECT_EQ(byStatus.code, QStringLiteral("http_502"));
    EXPECT_TRUE(byStatus.retryable);
    EXPECT_FALSE(byStatus.retryAfterSec.has_value());

    // With neither a status nor a reply the service was not reached, which is worth another try; a
    // 404 is not.
    EXPECT_EQ(buildBackendError({}, std::nullopt, nullptr, std::nullopt).code, QStringLiteral("unreachable"));
    EXPECT_TRUE(buildBackendError({}, std::nullopt, nullptr, std::nullopt).retryable);
    EXPECT_FALSE(buildBackendError({}, 404, nullptr, std::nullopt).retryable);
    // No status is passed, so the 503 has to be read out of the code itself.
    EXPECT_TRUE(isRetryableCode(QStringLiteral("http_503"), std::nullopt));
    EXPECT_FALSE(isRetryableCode(QStringLiteral("clock_skew"), 400));
}

TEST(BackendErrorFromNetworkError, BuildsTheEnvelopeByKind) {
    NetworkFailure tls;
    tls.transportError = HttpErrorKind::tls;
    EXPECT_EQ(classifyNetworkError(tls), NetworkErrorKind::insecure);
    EXPECT_EQ(backendErrorFromNetworkError({}, tls).code, QStringLiteral("insecure_connection"));

    NetworkFailure cancelled;
    // A cancelled request has no code of its own: it becomes client_error, and the detail puts the
    // kind of failure ahead of the text.
    cancelled.transportError = HttpErrorKind::cancelled;
    cancelled.text = QStringLiteral("The request was cancelled");
    const BackendError envelope = backendErrorFromNetworkError({}, cancelled);
    EXPECT_EQ(envelope.code, QStringLiteral("client_error"));
    EXPECT_EQ(envelope.detail, QStringLiteral("request cancel, The request was cancelled"));
    EXPECT_EQ(networkFailureLabel(classifyNetworkError(cancelled)), QStringLiteral("Unexpected error"));

    NetworkFailure longText;
    longText.transportError = HttpErrorKind::connection;
    longText.text = QString(400, u'x');
    // A text of 400 characters comes back as 241, so long errors are shortened before they are
    // shown.
    EXPECT_EQ(networkErrorText(longText).size(), 241);
}

TEST(ShowBackendError, LogsTheEnvelopeAndGivesTheNoticeToShow) {
    BackendError envelope;
    envelope.code = QStringLiteral("clock_skew");
    envelope.http = 400;
    envelope.incident = QStringLiteral("inc-9");
    envelope.detail = QStringLiteral("skew 600 s");
    test::LogCapture log;
    std::optional<BackendErrorNotice> shown;

    showBackendError(envelope, [&](const BackendErrorNotice& notice) { shown = notice; });

    // Absent values are written as null, so a log line has the same fields whatever the envelope
    // holds.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[BackendError] code=clock_skew http=400 retryable=false retryAfterSec=null incident=inc-9 userMessage=null")));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, QStringLiteral("Check your date and time"));
    // Incident and details are added to the body as paragraphs of their own, and copyText repeats
    // them without the message.
    EXPECT_EQ(shown->body, shown->message + QStringLiteral("\n\nIncident: inc-9\n\nDetails: skew 600 s"));
    EXPECT_EQ(shown->copyText, QStringLiteral("incident inc-9\nskew 600 s"));
    EXPECT_EQ(shown->displayTime, 45s);
}

TEST(BackendErrorTitleAndMessage, UsesFallbacksForUnknownCodes) {
    BackendError envelope;
    envelope.code = QStringLiteral("odd_code");
    envelope.userMessage = QStringLiteral("Try tomorrow.");
    // An unknown code gets the general title, and the service's own message is used as the text.
    EXPECT_EQ(backendErrorTitleAndMessage(envelope),
              std::make_pair(QStringLiteral("Service problem"), QStringLiteral("Try tomorrow.")));
    envelope.userMessage.reset();
    envelope.code = QStringLiteral("http_404");
    EXPECT_EQ(backendErrorTitleAndMessage(envelope).first, QStringLiteral("Request not accepted"));
    // "http_4040" starts like a 404 but is not a three-digit status, so it must fall back to the
    // general title.
    envelope.code = QStringLiteral("http_4040");
    EXPECT_EQ(backendErrorTitleAndMessage(envelope).first, QStringLiteral("Service problem"));
    // This envelope can be retried and has no incident or detail. The notice stays for 4 s instead
    // of the 45 s above, and there is nothing to copy.
    envelope.retryable = true;
    EXPECT_EQ(backendErrorNotice(envelope).displayTime, 4s);
    EXPECT_TRUE(backendErrorNotice(envelope).copyText.isEmpty());
}

}  // namespace
}  // namespace vlx
