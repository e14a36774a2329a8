// The one notice about the online services: maintenance in effect, an
// outage, maintenance coming, the built-in announcement, and the look-up
// pause sentence, in local times.
#include "app/safety/support/service_notices.h"

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// A fixed day makes the expected texts and ids predictable, such as "Dec 18" for an offset of 3.
const QDate kNoticeDay(2026, 12, 15);

// Gives local time, because the notices speak in local time; the expected hours then hold in
// whatever time zone the test runs.
QDateTime localAt(int dayOffset, int hour, int minute = 0, int second = 0) {
    return QDateTime(kNoticeDay.addDays(dayOffset), QTime(hour, minute, second));
}

MaintenanceWindow windowOf(const QString& id, const QDateTime& start, const QDateTime& end,
                           QStringList components = {}) {
    // Windows are held in UTC like those read from the document, so the notice code has to convert
    // them back to local time.
    return MaintenanceWindow{id, {}, {}, std::move(components), start.toUTC(), end.toUTC()};
}

// The default state is operational, so a notice from such a document can come from its windows
// alone.
ServiceStatusDocument documentWith(std::vector<MaintenanceWindow> upcoming, OverallStatus overall = OverallStatus::operational) {
    ServiceStatusDocument document;
    document.overall = overall;
    document.generatedAt = localAt(0, 20).toUTC();
    document.upcomingWindows = std::move(upcoming);
    return document;
}

TEST(ServiceNotices, AWindowIsAnnouncedThenShownWhileInEffect) {
    // The window stays in the upcoming list for the whole test; the clock passed in decides
    // whether it is announced or in effect. It counts from its first moment, 22:00, and no longer
    // at its end, 23:30.
    const auto document = documentWith({windowOf(u"w1"_s, localAt(0, 22), localAt(0, 23, 30))});
    const auto coming = statusNoticeFor(document, {}, localAt(0, 21));
    ASSERT_TRUE(coming.has_value());
    EXPECT_EQ(coming->kind, ServiceNoticeKind::upcomingMaintenance);
    // When both times fall in the same half of the day, PM is written once; a span over midnight
    // carries both marks.
    EXPECT_EQ(coming->message, u"Planned maintenance tonight 10:00–11:30 PM. Show and film lookups will pause."_s);
    const auto now = statusNoticeFor(document, {}, localAt(0, 22));
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->message,
              u"Online services are down for planned maintenance until 11:30 PM. Renaming and your library still work."_s);
    // The second argument holds the ids already dismissed.
    EXPECT_FALSE(statusNoticeFor(document, {u"w1"_s}, localAt(0, 22)).has_value());
    EXPECT_FALSE(statusNoticeFor(document, {}, localAt(0, 23, 30)).has_value());
}

TEST(ServiceNotices, DayWordsSpansAndTheDayLimit) {
    // One in the morning is "tonight" when seen from the evening before, but "tomorrow" when seen
    // from 10:00. Six in the morning is "tomorrow" even from the evening.
    EXPECT_EQ(maintenanceDayWord(localAt(1, 1), localAt(0, 20)), u"tonight"_s);
    EXPECT_EQ(maintenanceDayWord(localAt(1, 1), localAt(0, 10)), u"tomorrow"_s);
    EXPECT_EQ(maintenanceDayWord(localAt(1, 6), localAt(0, 20)), u"tomorrow"_s);
    EXPECT_EQ(maintenanceDayWord(localAt(3, 6), localAt(0, 20)), u"on Dec 18"_s);
    EXPECT_EQ(maintenanceSpanText(localAt(0, 23), localAt(1, 1)), u"11:00 PM–1:00 AM"_s);
    EXPECT_EQ(untilText(localAt(1, 1), localAt(0, 23, 30)), u"until 1:00 AM tomorrow"_s);
    EXPECT_EQ(untilText(localAt(3, 18), localAt(0, 23)), u"until Dec 18, 6:00 PM"_s);
    const QDateTime now = localAt(0, 12);
    // Maintenance is announced up to 86400 seconds ahead, a full day and inclusive; one second
    // more and there is no notice.
    EXPECT_TRUE(statusNoticeFor(documentWith({windowOf(u"a"_s, now.addSecs(86400), now.addSecs(90000))}), {}, now));
    EXPECT_FALSE(statusNoticeFor(documentWith({windowOf(u"a"_s, now.addSecs(86401), now.addSecs(90000))}), {}, now));
    // A window that names its components, without the lookups among them, gets the general
    // sentence. The window in the first test names none and so pauses lookups too.
    const auto other = statusNoticeFor(
        documentWith({windowOf(u"b"_s, now.addSecs(60), now.addSecs(600), {u"search"_s})}), {}, now);
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->message.endsWith(u"Some online services will pause."_s));
}

TEST(ServiceNotices, TheLaterWindowWinsAndAnOutageNeedsAFreshDocument) {
    const QDateTime now = localAt(0, 23, 50);
    // Both windows are in effect at 23:50. The one ending at 2:00 wins over the one ending at
    // 0:30, and dismissing it brings the shorter one forward.
    auto document = documentWith({windowOf(u"short"_s, localAt(0, 23), localAt(1, 0, 30)),
                                  windowOf(u"long"_s, localAt(0, 23), localAt(1, 2))});
    EXPECT_EQ(statusNoticeFor(document, {}, now)->id, u"long"_s);
    EXPECT_EQ(statusNoticeFor(document, {u"long"_s}, now)->id, u"short"_s);

    ServiceStatusDocument outage = documentWith({}, OverallStatus::outage);
    // One hour old is fresh enough for an outage; three hours, further down, is not.
    outage.generatedAt = now.addSecs(-3600).toUTC();
    const auto shown = statusNoticeFor(outage, {}, now);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->id, u"outage-2026-12-15"_s);
    EXPECT_FALSE(statusNoticeFor(outage, {u"outage-2026-12-15"_s}, now).has_value());
    // The id carries the local day, so a dismissal lasts for that day. Five minutes past midnight
    // the id is a new one, and the document, 75 minutes old by then, still counts.
    EXPECT_TRUE(statusNoticeFor(outage, {u"outage-2026-12-15"_s}, localAt(1, 0, 5)).has_value());
    outage.generatedAt = now.addSecs(-3 * 3600).toUTC();
    EXPECT_FALSE(statusNoticeFor(outage, {}, now).has_value());
    // The document is still three hours old and its overall state is now unknown; even an active
    // window gives no notice then.
    outage.overall = OverallStatus::unknown;
    outage.activeWindows = {windowOf(u"x"_s, now.addSecs(-60), now.addSecs(600))};
    EXPECT_FALSE(statusNoticeFor(outage, {}, now).has_value());
}

TEST(ServiceNotices, TheAnnouncementAndTheLookupPause) {
    const QList<Announcement> list{{u"plex-tvdb-to-tmdb-2026"_s, u"Plex stops using TheTVDB."_s, u"How to switch"_s,
                                    u"https://www.example.org/plex-tvdb-to-tmdb"_s,
                                    QDateTime(QDate(2027, 3, 1), QTime(0, 0), Qt::UTC), true}};
    // The same entry stays hidden with false as the third argument and appears with true.
    EXPECT_FALSE(announcementNoticeFor(list, {}, false, localAt(0, 12)).has_value());
    const auto shown = announcementNoticeFor(list, {}, true, localAt(0, 12));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->actionLabel, u"How to switch"_s);
    // The end time is exclusive: at that very moment the announcement is already gone.
    EXPECT_FALSE(announcementNoticeFor(list, {}, true, QDateTime(QDate(2027, 3, 1), QTime(0, 0), Qt::UTC)));
    EXPECT_FALSE(announcementNoticeFor(list, {u"plex-tvdb-to-tmdb-2026"_s}, true, localAt(0, 12)));

    const QDateTime now = localAt(0, 20, 30);
    auto document = documentWith({windowOf(u"w"_s, localAt(0, 20), localAt(0, 21), {u"search"_s})});
    // The window covers "search" alone, so lookups that need "metadata" go on.
    EXPECT_FALSE(lookupPauseText(document, u"metadata"_s, now).has_value());
    document.components = {{u"metadata"_s, ComponentStatus::slow}};
    EXPECT_FALSE(lookupPauseText(document, u"metadata"_s, now).has_value());
    document.components = {{u"metadata"_s, ComponentStatus::down}};
    EXPECT_EQ(lookupPauseText(document, u"metadata"_s, now),
              u"Lookups are having trouble on our side right now. VLX will try again later."_s);
    // A window without components covers them all. It also goes before the component that is down,
    // because it can say when the pause ends.
    document.upcomingWindows.push_back(windowOf(u"all"_s, localAt(0, 20), localAt(0, 22)));
    EXPECT_EQ(lookupPauseText(document, u"metadata"_s, now), u"Lookups are paused for maintenance until 10:00 PM."_s);
    EXPECT_FALSE(lookupPauseText(std::nullopt, u"metadata"_s, now).has_value());
}

}  // namespace
}  // namespace vlx::support
