#include "app/yard/actions/yard_action_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using vlx::SidecarRenameOutcome;

TEST(YardActionTexts, SubtitleNoticeNamesThreeFilesAtMostTwoReasonsAndTheLanguageAdviceOnce) {
    struct Case {
        QList<SidecarRenameOutcome> issues;
        QString title;
        QString text;
    };
    const QString advice = u" Add a language tag such as .en before the extension and VLX will pick it up next time."_s;
    const Case cases[] = {
        {{{u"/m/a.srt"_s, std::nullopt, u"no language tag"_s}},
         u"1 subtitle file was left as it is"_s,
         u"a.srt: no language tag."_s + advice},
        {{{u"/m/a.srt"_s, std::nullopt, u"taken"_s},
          {u"/m/b.srt"_s, std::nullopt, u"locked"_s},
          {u"/m/c.srt"_s, std::nullopt, u"taken"_s},
          {u"/m/d.srt"_s, std::nullopt, u"two language tags"_s},
          {u"/m/e.srt"_s, std::nullopt, u"unreadable"_s}},
         u"5 subtitle files were left as they are"_s,
         u"a.srt, b.srt, c.srt and 2 more: taken; locked."_s + advice},
    };
    for (const Case& c : cases) {
        const vlx::NoticeWords words = vlx::sidecarIssuesNotice(c.issues);
        EXPECT_EQ(words.title, c.title);
        EXPECT_EQ(words.text, c.text);
    }
}

// The confirmation gathers the subtitles every file of the run leaves, and
// says nothing when all of them follow their videos.
TEST(YardActionTexts, TheConfirmationNamesTheSubtitlesTheRunWillLeave) {
    const QString plain = u"its language is not in the file name, so VLX will not guess one"_s;
    const QString advice = u" Add a language tag such as .en before the extension and it is renamed with its video."_s;
    const auto entry = [](qint64 id, std::vector<SidecarRenameOutcome> kept) {
        return vlx::PlannedRename{id, u"f%1.mkv"_s.arg(id), u"F%1.mkv"_s.arg(id), std::nullopt, std::move(kept)};
    };
    struct Case {
        std::vector<vlx::PlannedRename> plan;
        QString text;
    };
    const Case cases[] = {
        {{entry(1, {}), entry(2, {})}, QString()},
        {{entry(1, {}), entry(2, {{u"/m/f2.srt"_s, std::nullopt, plain}})},
         u"1 subtitle file will keep its old name: f2.srt: "_s + plain + u"."_s + advice},
        {{entry(1, {{u"/m/f1.srt"_s, std::nullopt, plain}}),
          entry(2, {{u"/m/f2.srt"_s, std::nullopt, plain}, {u"/m/f2.en.srt"_s, std::nullopt, u"taken"_s}})},
         u"3 subtitle files will keep their old names: f1.srt, f2.srt, f2.en.srt: "_s + plain + u"; taken."_s +
             advice},
        {{entry(1, {{u"/m/f1.en.srt"_s, std::nullopt, u"taken"_s}})},
         u"1 subtitle file will keep its old name: f1.en.srt: taken."_s},
    };
    for (const Case& c : cases) EXPECT_EQ(vlx::keptSubtitlesNote(c.plan), c.text);
}

TEST(YardActionTexts, UntrackedRenamesAreNamedInTheSingularOrThePlural) {
    const vlx::NoticeWords one = vlx::unrecordedRenamesNotice({u"A.mkv"_s});
    EXPECT_EQ(one.title, u"1 rename cannot be undone"_s);
    EXPECT_EQ(one.text,
              u"A.mkv was renamed, but the change could not be saved to Track Record, so Undo will not find it."_s);
    const vlx::NoticeWords five =
        vlx::unrecordedRenamesNotice({u"A.mkv"_s, u"B.mkv"_s, u"C.mkv"_s, u"D.mkv"_s, u"E.mkv"_s});
    EXPECT_EQ(five.title, u"5 renames cannot be undone"_s);
    EXPECT_EQ(five.text,
              u"A.mkv, B.mkv, C.mkv and 2 more were renamed, but the change could not be saved to Track "
              u"Record, so Undo will not find them."_s);
}

TEST(YardActionTexts, ADropIsReportedByHowManyOfItsPathsCameIn) {
    struct Case {
        int dropped;
        int added;
        QString summary;
        bool shown;
        bool success;
        QString title;
        QString text;
    };
    const Case cases[] = {
        {1, 1, {}, true, true, u"Added 1 file to The Switching Yard"_s, {}},
        {3, 3, {}, true, true, u"Added 3 files to The Switching Yard"_s, {}},
        {3, 2, u"1 already in the list"_s, true, false, u"Files processed"_s,
         u"Added 2. Left out: 1 already in the list"_s},
        {3, 2, {}, true, false, u"Files processed"_s, u"Added 2. Left out 1."_s},
        {1, 40, {}, false, false, {}, {}},
        {0, 0, {}, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        const vlx::DropNotice notice = vlx::droppedPathsNotice(c.dropped, c.added, c.summary);
        EXPECT_EQ(notice.show, c.shown) << c.dropped << ' ' << c.added;
        EXPECT_EQ(notice.success, c.success);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.text, c.text);
    }
}

TEST(YardActionTexts, RenameProgressNamesTheFileAmongHowMany) {
    EXPECT_EQ(vlx::renameProgressText({0, 4, std::nullopt, u"Starting..."_s}), u"Starting..."_s);
    EXPECT_EQ(vlx::renameProgressText({3, 10, u"a.mkv"_s, u"Renaming..."_s}), u"Renaming 3 of 10: a.mkv"_s);
}

TEST(YardActionTexts, CountsAndPathsAreWordedForTheUser) {
    EXPECT_EQ(vlx::removeQuestionText(1),
              u"Remove 1 item from The Switching Yard?\n\nFiles on disk are not affected."_s);
    EXPECT_EQ(vlx::removeQuestionText(2),
              u"Remove 2 items from The Switching Yard?\n\nFiles on disk are not affected."_s);
    EXPECT_EQ(vlx::renamingTitle(1), u"Renaming 1 file"_s);
    EXPECT_EQ(vlx::resultTitle(1), u"Rename complete — 1 issue"_s);
    EXPECT_EQ(vlx::resultTitle(2), u"Rename complete — 2 issues"_s);
    EXPECT_EQ(vlx::resultSummary(5, 2), u"3 file(s) renamed successfully. 2 file(s) had issues:"_s);
    EXPECT_EQ(vlx::folderAddedText(1), u"1 file added"_s);
    const QString eighty(80, u'x');
    EXPECT_EQ(vlx::shortFolderPath(eighty), eighty);
    EXPECT_EQ(vlx::shortFolderPath(eighty + u'y'), QString(77, u'x') + u"…"_s);
}

}  // namespace
