/*
 * Pins the exact wording that intake counters turn into, from the bare summary to the notices
 * shown after a send. One summary builder is checked first on its own, and its sentence then
 * reappears inside the send and review notices, so a wording change there shows up in several
 * expectations. Everything works on plain values, with no files or database involved.
 */
#include "app/yard/intake/intake_texts.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Fills the struct by position, so the parameter order has to match the field order of
// IntakeCounters. All five are ints, which means a swapped pair would still compile and only show
// up as wrong texts.
IntakeCounters counters(int already, int notVideo, int leftAlone, int unreadable, int missing) {
    return {already, notVideo, leftAlone, unreadable, missing};
}

TEST(IntakeTexts, SummaryNamesEveryNonZeroCountInOrder) {
    const struct {
        IntakeCounters counters;
        const char* text;
    } cases[] = {
        {counters(0, 0, 0, 0, 0), ""},
        {counters(1, 0, 0, 0, 0), "1 was already in the Switching Yard."},
        {counters(0, 0, 0, 0, 1), "1 is no longer where the library last saw it."},
        {counters(2, 1, 0, 0, 0), "2 were already in the Switching Yard, 1 is not a video file."},
        {counters(0, 3, 1, 2, 2),
         "3 are not video files, 1 is in a folder VLX leaves alone (kept originals, trash), 2 could not be read (the "
         "drive may not be answering), 2 are no longer where the library last saw them."},
        {counters(0, 0, 2, 1, 0),
         "2 are in a folder VLX leaves alone (kept originals, trash), 1 could not be read (the drive may not be "
         "answering)."},
    };
    for (const auto& c : cases) EXPECT_EQ(intakeSummaryText(c.counters), QString::fromUtf8(c.text)) << c.text;
    // The operands mirror each other so that every correct pairing sums to 6; adding already to
    // notVideo by mistake would give 1 + 4 = 5.
    EXPECT_EQ(addIntakeCounters(counters(1, 2, 3, 4, 5), counters(5, 4, 3, 2, 1)), counters(6, 6, 6, 6, 6));
}

TEST(IntakeTexts, SendNoticesSayWhatWasLeftOut) {
    EXPECT_FALSE(sendOutcomeNotice(counters(0, 0, 0, 0, 0), 4).has_value());
    // The one file left out is the whole total of 1, so the title says nothing was added. With 1
    // left out of 3, the title below gives both numbers instead.
    EXPECT_EQ(sendOutcomeNotice(counters(1, 0, 0, 0, 0), 1),
              (IntakeNoticeText{QStringLiteral("Nothing new was added"),
                                QStringLiteral("1 was already in the Switching Yard.")}));
    EXPECT_EQ(sendOutcomeNotice(counters(0, 0, 0, 0, 1), 3),
              (IntakeNoticeText{QStringLiteral("1 of 3 files not added"),
                                QStringLiteral("1 is no longer where the library last saw it.")}));
    EXPECT_EQ(sendFailureNotice(1, QStringLiteral("Disk gone")).title,
              QStringLiteral("Could not send the file to the Switching Yard"));
    EXPECT_EQ(sendFailureNotice(2, QStringLiteral("Disk gone")).text,
              QStringLiteral("Disk gone\nNothing was renamed. Try again."));

    EXPECT_EQ(reviewSendNotice(1, counters(0, 0, 0, 0, 0)),
              (IntakeNoticeText{QStringLiteral("Sent 1 item to the Switching Yard."),
                                QStringLiteral("They left this queue. The Switching Yard looks them up and rebuilds "
                                               "their names.")}));
    // The left-out total comes first, then the ordinary summary sentence for the same counters.
    EXPECT_EQ(reviewSendNotice(3, counters(1, 0, 0, 0, 0)).text,
              QStringLiteral("They left this queue. The Switching Yard looks them up and rebuilds their names. 1 not "
                             "added: 1 was already in the Switching Yard."));
    EXPECT_EQ(reviewSendFailureNotice(2, QString()).title,
              QStringLiteral("Could not send 2 items to the Switching Yard"));

    // The first argument is the number added: 0 shows the name passed second, 1 shows the one
    // passed third.
    EXPECT_EQ(oneFileSentNotice(0, QStringLiteral("show.s01e01.MKV"), QStringLiteral("Show.S01E01.mkv")),
              (IntakeNoticeText{QStringLiteral("Already in the Switching Yard"), QStringLiteral("show.s01e01.MKV")}));
    EXPECT_EQ(oneFileSentNotice(1, QStringLiteral("Episode 1"), QStringLiteral("Show.S01E01.mkv")),
              (IntakeNoticeText{QStringLiteral("Sent to Switching Yard"), QStringLiteral("Show.S01E01.mkv")}));
    EXPECT_EQ(namingIssuesSentNotice(1).title, QStringLiteral("1 file sent to the Switching Yard"));
    EXPECT_EQ(namingIssuesSentNotice(0).title, QStringLiteral("0 files sent to the Switching Yard"));
}

}  // namespace
}  // namespace vlx
