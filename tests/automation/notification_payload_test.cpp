/*
 * Checks the event names and the rules that turn an event with its JSON details into a title, an
 * optional summary and an error flag. The main test is a table: each row goes through
 * buildNotificationPayload and is compared as a whole with the expected payload. Further tests
 * cover details of the wrong shape, which either give no payload or fall back to the title alone,
 * depending on whether the event reads the malformed part.
 */
#include "app/core/json.h"
#include "app/automation/notifications/notification_payload.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using E = NotificationEvent;

// A null summary becomes nullopt, while "" becomes a summary that is present but empty. The table
// relies on the two being unequal.
NotificationPayload payloadOf(const char* title, const char* summary, bool isError) {
    return {QString::fromUtf8(title), summary ? std::optional<QString>(QString::fromUtf8(summary)) : std::nullopt,
            isError};
}

TEST(NotificationEvents, NamesLabelsAndDefaultsFollowTheEventList) {
    EXPECT_EQ(notificationEventName(E::renameBatchComplete), QStringLiteral("renameBatchComplete"));
    EXPECT_EQ(notificationEventLabel(E::modelDownloadComplete), QStringLiteral("Model download finished"));
    EXPECT_EQ(notificationEventLabel(E::storageUnreachable), QStringLiteral("Folder can't be reached"));
    // Runs over the full event list, so an event added there is checked here too. Its name must
    // convert back to the same event, and its in-app notice must be on by default unless it is
    // named as an exception below.
    for (const E event : kAllNotificationEvents) {
        EXPECT_EQ(notificationEventFromName(notificationEventName(event)), event);
        const bool offByDefault = event == E::bingeDetected || event == E::storageTierThreshold;
        EXPECT_EQ(inAppNoticeOnByDefault(event), !offByDefault) << notificationEventName(event).toStdString();
    }
    // Matching is case-sensitive: a capital R is enough to make the name unknown, and unknown
    // names give nullopt rather than a default event.
    EXPECT_EQ(notificationEventFromName(QStringLiteral("RenameBatchComplete")), std::nullopt);
    EXPECT_EQ(notificationEventFromName(QStringLiteral("podcastFetched")), std::nullopt);
}

TEST(NotificationPayload, EachEventReadsOnlyItsOwnKeys) {
    // The file name rule keeps what follows the last slash or backslash, whatever the value means:
    // "C:\TV\a.mkv" gives "a.mkv", "fast/ssd" gives "ssd" and "AC/DC Live" gives "DC Live". A
    // trailing separator, as in "D:\TV\", leaves an empty summary, not a missing one. The number
    // 42 is first turned into "42", but a null file counts as absent. For renameError an empty
    // file name gives way to the error text.
    const struct {
        E event;
        // In these initialisers a list whose entries are all pairs starting with a string becomes
        // an object, while {"/a", "/b"} stays an array. That is why the folders values arrive as
        // lists.
        Json details;
        struct {
            const char* title;
            const char* summary;  // nullptr: none
            bool isError;
        } expected;
    } cases[] = {
        // The keys the raisers really pass give the title alone.
        {E::renameBatchComplete,
         {{"renamed", 5}, {"failed", 2}, {"total", 7}},
         {"Rename batch finished", nullptr, false}},
        {E::renameError, {{"failed", 2}, {"total", 7}, {"firstError", "disk full"}}, {"Rename failed", nullptr, true}},
        {E::watchfolderStarted,
         {{"file", "/in/a.mkv"}, {"watchfolder", "/in"}},
         {"Watch folder started", nullptr, false}},
        {E::watchfolderComplete,
         {{"file", "/out/a.mkv"}, {"watchfolder", "/in"}},
         {"Watch folder finished", nullptr, false}},
        {E::integrityFlagged,
         {{"flagged", 3}, {"checked", 90}, {"purged", 1}},
         {"Integrity check flagged files", nullptr, true}},
        // Counts: whole numbers only, with the plural rule.
        {E::renameBatchComplete, {{"count", 1}}, {"Rename batch finished", "1 file", false}},
        {E::watchfolderComplete, {{"count", 0}}, {"Watch folder finished", "0 files", false}},
        {E::integrityFlagged, {{"count", 12}}, {"Integrity check flagged files", "12 files", true}},
        {E::renameBatchComplete, {{"count", "12"}}, {"Rename batch finished", nullptr, false}},
        {E::renameBatchComplete, {{"count", 1.5}}, {"Rename batch finished", nullptr, false}},
        // File names: the last segment of the text form.
        {E::renameError, {{"file", "C:\\TV\\a.mkv"}, {"error", "x"}}, {"Rename failed", "a.mkv", true}},
        {E::renameError, {{"error", "permission denied"}}, {"Rename failed", "permission denied", true}},
        {E::renameError, {{"file", ""}, {"error", "gone"}}, {"Rename failed", "gone", true}},
        {E::enrichmentFailed, {{"file", "D:\\TV\\"}}, {"Lookup failed", "", true}},
        {E::enrichmentFailed, {{"file", 42}}, {"Lookup failed", "42", true}},
        {E::enrichmentFailed, {{"file", nullptr}}, {"Lookup failed", nullptr, true}},
        {E::watchfolderStarted, {{"folder", "/srv/in"}}, {"Watch folder started", "in", false}},
        {E::storageTierThreshold, {{"tier", "fast/ssd"}}, {"Storage threshold reached", "ssd", false}},
        {E::bingeDetected, {{"show", "AC/DC Live"}}, {"Binge detected", "DC Live", false}},
        {E::modelDownloadComplete,
         {{"model", "Base (en)"}, {"profile_id", "base"}},
         {"Model download finished", "Base (en)", false}},
        {E::subtitleGenerationComplete, {{"file", "/m/b.mkv"}}, {"Subtitle generation finished", "b.mkv", false}},
        {E::transcodeComplete,
         {{"file", "/m/c.mkv"}, {"kind", "trackSurgery"}},
         {"Zuzad Odedore finished", "c.mkv", false}},
        {E::transcodeComplete, {{"file", "/m/c.mkv"}, {"kind", "hevc"}}, {"Transcode finished", "c.mkv", false}},
        // Duplicates: only a positive whole number gives a summary.
        {E::duplicateDetected,
         {{"duplicateGroups", 9}, {"newSinceLastScan", 1}},
         {"Duplicates found", "1 new group of duplicates", false}},
        {E::duplicateDetected, {{"newSinceLastScan", 4}}, {"Duplicates found", "4 new groups of duplicates", false}},
        {E::duplicateDetected, {{"newSinceLastScan", 0}}, {"Duplicates found", nullptr, false}},
        {E::duplicateDetected, {{"newSinceLastScan", "4"}}, {"Duplicates found", nullptr, false}},
        // Library scan: up to two parts, never none.
        {E::libraryScanComplete,
         {{"root", "D:\\Media\\TV"}, {"found", 1}},
         {"Library scan finished", "1 new item in TV", false}},
        {E::libraryScanComplete, {{"found", 0}}, {"Library scan finished", "0 new items", false}},
        {E::libraryScanComplete, Json::object(), {"Library scan finished", "", false}},
        // Background jobs: the error wins and makes it an error notice.
        {E::backgroundJobFinished,
         {{"title", "Library pass finished"}, {"summary", "3 new"}, {"error", "probe failed"}},
         {"Library pass finished", "probe failed", true}},
        {E::backgroundJobFinished,
         {{"title", "SDR preview ready"}, {"summary", "Ready"}},
         {"SDR preview ready", "Ready", false}},
        {E::backgroundJobFinished, Json::object(), {"Background job finished", "", false}},
        // Storage: the storage notice's own title and text.
        {E::storageUnreachable,
         {{"state", "back"}, {"folders", {"D:\\Media\\TV"}}},
         {"D:\\Media\\TV is back", "VLX can reach it again.", false}},
        {E::storageUnreachable,
         {{"state", "unreachable"}, {"folders", {"/srv/tv"}}, {"reasons", {"Drive not connected"}}},
         {"Can't reach /srv/tv", "Drive not connected.", true}},
        {E::storageUnreachable,
         {{"state", "unreachable"}, {"folders", {"/a", "/b"}}, {"reasons", {"x", "y"}}},
         {"2 folders can't be reached", "/a, /b", true}},
    };
    for (const auto& c : cases) {
        // Counts are not converted from other types: 1 gives "1 file" and 0 gives "0 files", but
        // "12" and 1.5 give no summary. Duplicates are stricter, as 0 also gives none. A library
        // scan joins the parts it has, so found 1 with root "D:\Media\TV" reads "1 new item in
        // TV", and with neither key the summary is empty but present.
        const auto payload = buildNotificationPayload(c.event, c.details);
        // Must be fatal because the payload is dereferenced next; the dumped details identify the
        // row.
        ASSERT_TRUE(payload) << c.details.dump();
        EXPECT_EQ(*payload, payloadOf(c.expected.title, c.expected.summary, c.expected.isError))
            << notificationEventName(c.event).toStdString() << " " << c.details.dump() << " gave "
            << payload->title.toStdString() << " / "
            << payload->summary.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(NotificationPayload, StorageFoldersThatAreNotAListFailTheRule) {
    // One row has a plain string for folders, the other has valid folders but a string for
    // reasons. Either is enough to yield no payload, even in the "back" state, whose text in the
    // table above shows no reasons.
    const Json bad[] = {
        {{"state", "unreachable"}, {"folders", "/srv/tv"}},
        {{"state", "back"}, {"folders", {"/srv/tv"}}, {"reasons", "gone"}},
    };
    for (const Json& details : bad) {
        EXPECT_FALSE(buildNotificationPayload(E::storageUnreachable, details)) << details.dump();
    }
    // The same shapes are harmless for the events that do not read them.
    EXPECT_TRUE(buildNotificationPayload(E::renameError, {{"folders", "/srv/tv"}}));
}

TEST(NotificationPayload, DetailsThatAreNotAnObjectGiveTheTitleAlone) {
    // An array has no keys to look up, so each detail counts as absent. The result is still a
    // payload, unlike the malformed storage lists, with a missing summary and the event's usual
    // error flag.
    const auto payload = buildNotificationPayload(E::renameBatchComplete, Json::array({1, 2}));
    ASSERT_TRUE(payload);
    EXPECT_EQ(*payload, (NotificationPayload{QStringLiteral("Rename batch finished"), std::nullopt, false}));
}

}  // namespace
