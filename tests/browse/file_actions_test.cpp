// The nine file actions of a library file: which can be chosen for a file in
// each state, what the labels and the subtitles menu read, and where the
// failed "Open folder" says it looked.
#include "app/browse/movies/file_actions.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Every action counted as reachable, so a reason in a label can come from the file's state alone.
const FileActionSet kEverything{FileAction::play,      FileAction::openFolder,    FileAction::rename,
                                FileAction::subtitles, FileAction::shrinkConvert, FileAction::tracks,
                                FileAction::fixMatch,  FileAction::addToPlaylist, FileAction::removeOrDelete};

// Labels in result order, so one comparison checks the count, the order and the reasons together.
QStringList shownLabels(const std::vector<FileActionSpec>& specs) {
    QStringList labels;
    for (const FileActionSpec& spec : specs) labels << fileActionLabel(spec);
    return labels;
}

TEST(FileActionsTest, FileStateDecidesEachActionsReasonInActionOrder) {
    // The two flags act separately: a missing file blocks Play, Open folder, Subtitles and Shrink
    // & Convert, while an unread track list blocks Tracks alone. Rename, Fix match, Add to
    // playlist and Remove or delete stay open in both cases.
    struct Case {
        bool missing;
        bool trackList;
        QStringList labels;
    };
    const Case cases[] = {
        {false,
         true,
         {u"Play"_s, u"Open folder"_s, u"Rename"_s, u"Subtitles"_s, u"Shrink & Convert"_s, u"Tracks"_s, u"Fix match"_s,
          u"Add to playlist"_s, u"Remove or delete…"_s}},
        {true,
         true,
         {u"Play — the file is missing"_s, u"Open folder — the file is missing"_s, u"Rename"_s,
          u"Subtitles — the file is missing"_s, u"Shrink & Convert — the file is missing"_s, u"Tracks"_s,
          u"Fix match"_s, u"Add to playlist"_s, u"Remove or delete…"_s}},
        {false,
         false,
         {u"Play"_s, u"Open folder"_s, u"Rename"_s, u"Subtitles"_s, u"Shrink & Convert"_s,
          u"Tracks — no track list has been read yet"_s, u"Fix match"_s, u"Add to playlist"_s, u"Remove or delete…"_s}},
    };
    for (const Case& c : cases) {
        const auto specs = fileActionsFor(c.missing, c.trackList, kEverything);
        EXPECT_EQ(shownLabels(specs), c.labels) << "missing " << c.missing << ", track list " << c.trackList;
        // The tests below pick actions by index, which holds as long as the result follows
        // kAllFileActions.
        for (std::size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(specs[i].action, kAllFileActions[i]);
    }
}

TEST(FileActionsTest, WhatThisBuildCannotDoIsDisabledAsNotBuiltUnlessTheFileRulesItOutFirst) {
    // The playlist callback is the one given. Open folder is still offered, so it does not depend
    // on a callback here, while the other actions read as not built.
    const FileActionCallbacks onlyPlaylist{{}, {}, [] {}, {}};
    const auto present = fileActionsFor(false, true, reachableFileActions(onlyPlaylist));
    EXPECT_EQ(
        shownLabels(present),
        (QStringList{u"Play — Not part of this build yet"_s, u"Open folder"_s, u"Rename — Not part of this build yet"_s,
                     u"Subtitles — Not part of this build yet"_s, u"Shrink & Convert — Not part of this build yet"_s,
                     u"Tracks — Not part of this build yet"_s, u"Fix match — Not part of this build yet"_s,
                     u"Add to playlist"_s, u"Remove or delete… — Not part of this build yet"_s}));
    // Two reasons now apply to Play and to Tracks, and the one from the file is shown: "the file
    // is missing" hides "Not part of this build yet". Add to playlist has its callback and no file
    // condition, so it stays enabled.
    const auto missing = fileActionsFor(true, false, reachableFileActions(onlyPlaylist));
    EXPECT_EQ(fileActionLabel(missing[0]), u"Play — the file is missing"_s);
    EXPECT_EQ(fileActionLabel(missing[1]), u"Open folder — the file is missing"_s);
    EXPECT_EQ(fileActionLabel(missing[5]), u"Tracks — no track list has been read yet"_s);
    EXPECT_TRUE(missing[7].enabled());
}

TEST(FileActionsTest, RemoveOrDeleteKeepsItsPlainLabelWhenTheFileIsMissing) {
    const auto specs = fileActionsFor(true, true, kEverything);
    EXPECT_EQ(fileActionLabel(fileActionsFor(false, true, kEverything)[0]), u"Play"_s);
    EXPECT_EQ(fileActionLabel(specs[1]), u"Open folder — the file is missing"_s);
    EXPECT_EQ(fileActionLabel(specs[8]), u"Remove or delete…"_s);
}

TEST(FileActionsTest, OnlyAStoredInventoryWithTracksCountsAsATrackList) {
    // What counts is an object with the expected schema name, a numeric version such as 0 or 1 and
    // at least one object among its tracks. Version 2 and the string "1" are refused, [3, "x"]
    // holds no track object, and the list that starts with 7 passes because its other entry is an
    // object.
    const std::pair<std::optional<QString>, bool> cases[] = {
        {std::nullopt, false},
        {QString(), false},
        {u"not json"_s, false},
        {uR"([{"type":"video"}])"_s, false},
        {uR"({"schema":"other","version":1,"tracks":[{"type":"video"}]})"_s, false},
        {uR"({"schema":"vlx-track-inventory","version":2,"tracks":[{"type":"video"}]})"_s, false},
        {uR"({"schema":"vlx-track-inventory","version":"1","tracks":[{"type":"video"}]})"_s, false},
        {uR"({"schema":"vlx-track-inventory","version":1,"tracks":[]})"_s, false},
        {uR"({"schema":"vlx-track-inventory","version":1,"tracks":[3, "x"]})"_s, false},
        {uR"({"schema":"vlx-track-inventory","version":1,"tracks":[{"i":1,"k":"audio","c":"aac"}]})"_s, true},
        {uR"({"schema":"vlx-track-inventory","version":0,"tracks":[7, {"i":2,"k":"subtitle"}]})"_s, true},
    };
    for (const auto& [json, expected] : cases) {
        FileActionTarget target;
        target.tracksJson = json;
        EXPECT_EQ(hasTrackList(target), expected) << json.value_or(u"(none)"_s).toStdString();
    }
}

TEST(FileActionsTest, SubtitlesMenuOffersTheEditorOnlyWithASubtitleFile) {
    FileActionTarget target;
    target.subtitlePath = QStringLiteral("/films/Heat.en.srt");
    // The flags go by position: the first opens the Subtitle Manager, the second gives the editor
    // and the third gives generation. Left out, the last two count as not available.
    auto items = subtitleMenuItems(target, true);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(subtitleMenuLabel(items[0]), u"Generate with AI… — Not part of this build yet"_s);
    EXPECT_EQ(subtitleMenuLabel(items[1]), u"View & align… — Not part of this build yet"_s);
    EXPECT_EQ(subtitleMenuLabel(items[2]), u"Open Subtitle Manager"_s);
    EXPECT_TRUE(items[2].enabled());

    // With the editor given, "View & align…" is offered for a file with a subtitle.
    items = subtitleMenuItems(target, false, true);
    EXPECT_EQ(subtitleMenuLabel(items[1]), u"View & align…"_s);
    EXPECT_TRUE(items[1].enabled());

    // Without a subtitle file the editor item is disabled even though the editor is given.
    target.subtitlePath = QString();
    items = subtitleMenuItems(target, false, true);
    EXPECT_FALSE(items[1].enabled());
    // Both reasons apply here, no editor and no subtitle file, and the one about the file is
    // shown.
    items = subtitleMenuItems(target, false);
    EXPECT_EQ(subtitleMenuLabel(items[1]), u"View & align — no subtitle file"_s);
    EXPECT_FALSE(items[1].enabled());
    EXPECT_EQ(subtitleMenuLabel(items[2]), u"Open Subtitle Manager — Not part of this build yet"_s);

    // With generation given, "Generate with AI…" is offered, for a missing file too.
    items = subtitleMenuItems(target, false, false, true);
    EXPECT_EQ(subtitleMenuLabel(items[0]), u"Generate with AI…"_s);
    EXPECT_TRUE(items[0].enabled());
    target.fileMissing = true;
    EXPECT_EQ(subtitleMenuLabel(subtitleMenuItems(target, false, false, true)[0]), u"Generate with AI…"_s);
    EXPECT_TRUE(subtitleMenuItems(target, false, false, true)[0].enabled());
    target.fileMissing = false;

    EXPECT_EQ(subtitleEditorItemKind(target), u"movie"_s);
    target.isEpisode = true;
    EXPECT_EQ(subtitleEditorItemKind(target), u"episode"_s);
}

TEST(FileActionsTest, FolderOfAPathDropsItsLastComponent) {
    // A trailing slash does not make an empty last component: "/films/Heat (1995)/" gives
    // "/films", the parent of that folder. A file directly under the root gives "/", and a bare
    // name gives "." rather than an empty text.
    const std::pair<QString, QString> cases[] = {
        {u"/films/Heat (1995)/Heat.mkv"_s, u"/films/Heat (1995)"_s},
        {u"/films/Heat (1995)/"_s, u"/films"_s},
        {u"/Heat.mkv"_s, u"/"_s},
        {u"Heat.mkv"_s, u"."_s},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(folderOfPath(path), folder) << path.toStdString();
}

}  // namespace
}  // namespace vlx
