// What the generation progress screens say about each queue row.
#include "app/subtitles/generation/generation_row_texts.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks the wording the progress screens derive from queue rows: the chip, the detail line, the
// title, the bar's fraction and the summary notice. Rows are built in memory with a title, a
// language and a status, and each check then changes one or two fields of the same row, so its
// steps build on those before. The current time is passed in, which keeps the elapsed times exact.
SubtitleGenQueueRow rowIn(SubtitleGenJobStatus status) {
    SubtitleGenQueueRow row;
    row.request.displayTitle = u"Heat (1995)"_s;
    row.request.languageLabel = u"English"_s;
    row.status = status;
    return row;
}

TEST(GenerationRowTexts, ChipsAndDetailLinesFollowTheRowsState) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(100000, Qt::UTC);
    SubtitleGenQueueRow running = rowIn(SubtitleGenJobStatus::running);
    running.totalChunks = 4;
    running.chunksDone = 1;
    running.currentChunk = 1;
    running.startedAt = now.addSecs(-75);
    EXPECT_EQ(generationChipOf(running).label, u"Running"_s);
    // One of four chunks done gives 25%. currentChunk counts from zero, so 1 reads as chunk 2, and
    // 75 s reads as 1:15.
    EXPECT_EQ(generationDetailLine(running, now), u"25%  1/4 chunks  (chunk 2 of 4)  ·  1:15"_s);
    // A phase text replaces the chunk progress but keeps the elapsed time.
    running.phaseText = u"Loading the speech model…"_s;
    EXPECT_EQ(generationDetailLine(running, now), u"Loading the speech model…  ·  1:15"_s);
    // A requested cancel outranks the phase text that is still set. The status stays running, yet
    // the row can't be cancelled a second time.
    running.cancelRequested = true;
    EXPECT_EQ(generationChipOf(running).label, u"Cancelling"_s);
    EXPECT_EQ(generationDetailLine(running, now),
              u"Cancelling… stops when the step it is on ends. Nothing is saved."_s);
    EXPECT_FALSE(isCancellableRow(running));

    SubtitleGenQueueRow downloading = rowIn(SubtitleGenJobStatus::downloading);
    downloading.startedAt = now.addSecs(-4);
    EXPECT_EQ(generationChipOf(downloading).label, u"Preparing"_s);
    EXPECT_EQ(generationDetailLine(downloading, now), u"Preparing model (first use)…  ·  0:04"_s);
    EXPECT_EQ(rowBarFraction(downloading), 0.0) << "no size yet: the chunks' fraction";
    downloading.bytesReceived = 262144000;
    // Sizes are in units of 1024: 262144000 is 250 × 1048576 and 1610612736 is 1.5 × 1073741824.
    // Their quotient is about 0.163, shown as 16%.
    downloading.bytesTotal = 1610612736;
    EXPECT_EQ(generationDetailLine(downloading, now), u"Preparing model (first use)… 250 MB of 1.5 GB  (16%)"_s);
    EXPECT_DOUBLE_EQ(rowBarFraction(downloading), 262144000.0 / 1610612736.0);
    downloading.cancelRequested = true;
    EXPECT_EQ(generationDetailLine(downloading, now),
              u"Cancelling… the speech model finishes downloading first (250 MB of 1.5 GB), since every generation "
              "needs it. This file then stops without being transcribed. Nothing is saved."_s);
    EXPECT_FALSE(isCancellableRow(downloading));
    // With no total known, the sentence drops the size in brackets instead of showing a zero.
    downloading.bytesTotal = 0;
    EXPECT_EQ(generationDetailLine(downloading, now),
              u"Cancelling… the speech model finishes downloading first, since every generation needs it. This "
              "file then stops without being transcribed. Nothing is saved."_s);

    SubtitleGenQueueRow done = rowIn(SubtitleGenJobStatus::completed);
    done.startedAt = now.addSecs(-3725);
    done.finishedAt = now.addSecs(-5);
    EXPECT_EQ(generationChipOf(done).label, u"Done"_s);
    // Measured from start to finish and not to now: 3725 − 5 = 3720 s, which is 1:02:00.
    EXPECT_EQ(generationDetailLine(done, now), u"Completed in 1:02:00"_s);
    EXPECT_EQ(generationDetailLine(rowIn(SubtitleGenJobStatus::queued), now), u"Queued"_s);
    EXPECT_EQ(generationRowTitle(done), u"Heat (1995)  →  English"_s);
    EXPECT_EQ(formatElapsed(59), u"0:59"_s);
}

TEST(GenerationRowTexts, TheNoticeShowsWhileWorkRunsOrAfterFailures) {
    EXPECT_FALSE(generationStatusNotice({}));
    // Rows that completed or were cancelled call for no notice.
    EXPECT_FALSE(generationStatusNotice({rowIn(SubtitleGenJobStatus::completed), rowIn(SubtitleGenJobStatus::cancelled)}));
    const auto running =
        generationStatusNotice({rowIn(SubtitleGenJobStatus::running), rowIn(SubtitleGenJobStatus::completed)});
    ASSERT_TRUE(running);
    EXPECT_EQ(running->title, u"Generating subtitles — 1 running"_s);
    EXPECT_EQ(running->text, u"1 of 2 done"_s);
    // The notice stays while work is running; the one about failures can be dismissed.
    EXPECT_FALSE(running->dismissible);
    const auto failed =
        generationStatusNotice({rowIn(SubtitleGenJobStatus::failed), rowIn(SubtitleGenJobStatus::completed)});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->title, u"Subtitle generation finished with errors"_s);
    EXPECT_EQ(failed->text, u"1 failed, 1 done"_s);
    EXPECT_TRUE(failed->dismissible);
}

}  // namespace
}  // namespace vlx
