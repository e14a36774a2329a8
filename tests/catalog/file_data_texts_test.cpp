// What the "File data" panel says for the library's counts and the file-data
// pass's state: the counts line, the unreadable files, the two buttons, the
// last run and the progress of a running pass.
#include "app/catalog/media/file_data_texts.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using Phase = FileDataCountsState::Phase;

}  // namespace

// Stands in vlx itself, between two unnamed namespaces, because GoogleTest finds it through the
// namespace of its argument. That lookup does not reach into an unnamed namespace, and a failure
// would then print raw bytes.
void PrintTo(const FileDataLine& line, std::ostream* os) {
    *os << '"' << line.text.toStdString() << "\" in tone " << static_cast<int>(line.tone);
}

namespace {

// Sets only the two totals; the other counts stay at their defaults until a test fills them in.
FileDataCounts counts(qint64 present, qint64 pending) {
    FileDataCounts c;
    c.present = present;
    c.pending = pending;
    return c;
}

TEST(FileDataTexts, TheCountsLineFollowsTheStateOfTheCounts) {
    // The kinds need not add up to the pending files, since one file can lack several things: here
    // 3 files lack 3 frame rates and 1 HDR format. Kinds with a count of 0 are left out of the
    // sentence.
    FileDataCounts lacking = counts(10, 3);
    lacking.noFrameRate = 3;
    lacking.noHdr = 1;
    // Each kind has a different number, so two swapped counts would show in the text.
    FileDataCounts everyKind = counts(12, 5);
    everyKind.noCodec = 1;
    everyKind.noBitrate = 2;
    everyKind.noFrameRate = 3;
    everyKind.noHdr = 4;
    everyKind.noTracks = 5;
    everyKind.gone = 2;
    FileDataCounts completeButGone = counts(10, 0);
    completeButGone.gone = 2;

    // The phase is looked at before the numbers: the first case passes 3 of 10 files, but while
    // loading the line says only that it is counting.
    const struct {
        Phase phase;
        FileDataCounts counts;
        FileDataLine line;
    } cases[] = {
        {Phase::loading, counts(10, 3), {QStringLiteral("Counting…"), FileDataTone::secondary}},
        {Phase::failed, {}, {QStringLiteral("Could not count the library rows."), FileDataTone::error}},
        {Phase::loaded, {}, {QStringLiteral("No library files yet."), FileDataTone::secondary}},
        {Phase::loaded,
         lacking,
         {QStringLiteral("3 of 10 files are missing something: frame rate 3, HDR 1."), FileDataTone::primary}},
        {Phase::loaded,
         everyKind,
         {QStringLiteral("5 of 12 files are missing something: codec 1, bitrate 2, frame rate 3, HDR 4, track list 5. "
                         "2 listed files are not on disk and are skipped."),
          FileDataTone::primary}},
        // The files not on disk belong to the missing-something text only.
        {Phase::loaded, completeButGone, {QStringLiteral("All 10 files have complete data."), FileDataTone::green}},
    };
    for (const auto& c : cases) {
        const FileDataPanelView view = fileDataPanelView(c.phase, c.counts, FileEnrichmentState{});
        EXPECT_EQ(view.counts, c.line) << c.line.text.toStdString();
        // None of these counts has an unreadable file, so the paragraph must be absent, not empty.
        EXPECT_FALSE(view.unreadable.has_value()) << c.line.text.toStdString();
    }
}

TEST(FileDataTexts, FilesNothingCanBeReadFromGetAnAmberParagraph) {
    FileDataCounts one = counts(10, 2);
    // One file and several files need different wording throughout ("It is", "They are"), so both
    // forms are compared in full.
    one.noCodec = 2;
    one.unreadable = 1;
    const auto single = fileDataPanelView(Phase::loaded, one, {});
    ASSERT_TRUE(single.unreadable.has_value());
    EXPECT_EQ(single.unreadable->text,
              QStringLiteral("1 file could not be read at all. It is on disk but damaged or incomplete, so nothing can "
                             "be read from it — not by VLX and not by a player. Replacing it is the only fix; VLX will "
                             "stop re-checking it."));
    EXPECT_EQ(single.unreadable->tone, FileDataTone::amber);

    // Nothing is pending here, yet the paragraph appears: it depends on the unreadable count
    // alone.
    FileDataCounts three = counts(10, 0);
    three.unreadable = 3;
    const auto several = fileDataPanelView(Phase::loaded, three, {});
    ASSERT_TRUE(several.unreadable.has_value());
    EXPECT_EQ(several.unreadable->text,
              QStringLiteral("3 files could not be read at all. They are on disk but damaged or incomplete, so nothing "
                             "can be read from them — not by VLX and not by a player. Replacing them is the only fix; "
                             "VLX will stop re-checking them."));
}

TEST(FileDataTexts, TheButtonsOfferWhatThePassWouldDo) {
    const auto empty = fileDataPanelView(Phase::loaded, {}, {});
    // At 0 the first button changes its wording, while the second keeps its pattern and shows the
    // 0.
    EXPECT_EQ(empty.updateMissingLabel, QStringLiteral("Nothing missing"));
    EXPECT_FALSE(empty.updateMissingEnabled);
    EXPECT_EQ(empty.updateAllLabel, QStringLiteral("Update all (0)"));
    EXPECT_FALSE(empty.updateAllEnabled);

    // Each button follows its own number: 7 pending files for the first, all 120 present files for
    // the second.
    const auto some = fileDataPanelView(Phase::loaded, counts(120, 7), {});
    EXPECT_EQ(some.updateMissingLabel, QStringLiteral("Update missing (7)"));
    EXPECT_TRUE(some.updateMissingEnabled);
    EXPECT_EQ(some.updateAllLabel, QStringLiteral("Update all (120)"));
    EXPECT_TRUE(some.updateAllEnabled);

    // Counts still loading count as none.
    const auto loading = fileDataPanelView(Phase::loading, counts(120, 7), {});
    EXPECT_FALSE(loading.updateMissingEnabled);
    EXPECT_FALSE(loading.updateAllEnabled);
}

TEST(FileDataTexts, TheLastRunLineSaysHowThePassEnded) {
    // A stopped pass reports how far it came: 38 updated and 2 failed make the 40 processed of
    // 120.
    FileEnrichmentState stopped;
    stopped.finishedAt = QDateTime::currentDateTime();
    stopped.stopped = true;
    stopped.processed = 40;
    stopped.total = 120;
    stopped.updated = 38;
    stopped.failed = 2;
    // Here 117 updated and 3 not on disk make up the 120.
    FileEnrichmentState finished;
    finished.finishedAt = QDateTime::currentDateTime();
    finished.processed = 120;
    finished.total = 120;
    finished.updated = 117;
    finished.notOnDisk = 3;
    // With no file off disk that part of the sentence disappears, while "0 failed" is always said
    // for a finished run.
    FileEnrichmentState clean = finished;
    clean.notOnDisk = 0;

    const struct {
        FileEnrichmentState run;
        FileDataLine line;
    } cases[] = {
        {stopped, {QStringLiteral("Stopped after 40 of 120: 38 updated, 2 failed."), FileDataTone::amber}},
        {finished, {QStringLiteral("Last run: 117 updated, 0 failed, 3 not on disk."), FileDataTone::secondary}},
        {clean, {QStringLiteral("Last run: 117 updated, 0 failed."), FileDataTone::secondary}},
    };
    // The counts are left empty in every case, so the line is shown to come from the pass's state
    // alone.
    for (const auto& c : cases) EXPECT_EQ(fileDataPanelView(Phase::loaded, {}, c.run).lastRun, c.line);
    // A state without a finish time means that no run has ended yet, and so there is no line.
    EXPECT_FALSE(fileDataPanelView(Phase::loaded, {}, {}).lastRun.has_value());
}

TEST(FileDataTexts, ARunningPassShowsItsProgress) {
    FileEnrichmentState run;
    run.running = true;
    run.total = 50;
    run.current = QStringLiteral("Heat.1995.mkv");
    run.finishedAt = QDateTime::currentDateTime();  // of an earlier run
    const auto first = fileDataPanelView(Phase::loaded, counts(50, 50), run);
    EXPECT_TRUE(first.running);
    // The file being worked on is numbered one above those processed, so 0 processed reads as "1
    // of 50", while the percentage still counts finished files only.
    EXPECT_EQ(first.progressLine, QStringLiteral("Updating 1 of 50: Heat.1995.mkv"));
    EXPECT_EQ(first.progressPercent, 0);
    // The finish time of the earlier run is set, but its line stays hidden while a pass is
    // running.
    EXPECT_FALSE(first.lastRun.has_value());

    run.processed = 50;
    const auto last = fileDataPanelView(Phase::loaded, counts(50, 50), run);
    EXPECT_EQ(last.progressPercent, 100);
    // One above 50 processed would be 51, so the number is capped at the total.
    EXPECT_EQ(last.progressLine, QStringLiteral("Updating 50 of 50: Heat.1995.mkv"));

    run.total = 0;
    run.processed = 0;
    // With a total of 0 there is nothing to divide by, so the percentage is absent instead of 0.
    EXPECT_FALSE(fileDataPanelView(Phase::loaded, {}, run).progressPercent.has_value());
}

}  // namespace
}  // namespace vlx
