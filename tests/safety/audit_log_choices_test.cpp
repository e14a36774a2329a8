// The rules of the audit-log section that need no screen: the typed date
// bounds, the filter they make, the row texts, the wipe's typed word and
// where a typed export path lands.
#include "app/safety/audit/audit_log_choices.h"
#include "app/safety/audit/audit_log_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace Qt::StringLiterals;

// Runs the audit-log rules over tables of typed texts, where a trace names the input that failed.
// The date bounds are tested alone first and then as auditFilterOf combines them with an
// operation. Row texts, the wipe word and export paths are plain functions of their input; only
// the last test writes files. Expected times are built in the machine's local zone, and the one
// test that changes the zone puts it back.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

TEST(AuditLogBounds, DatesAndDateTimesAreReadAndAnythingElseIgnored) {
    struct Case {
        const char* text;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
    };
    // A bare date as upper bound becomes the start of the next day, and a typed time is moved by a
    // day as well: 1 May 10:15:30 gives 2 May 10:15:30. Month and day need two digits, and 30
    // February is ignored instead of rolling over into March.
    const Case cases[] = {
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"2024-05-01", local(2024, 5, 1), local(2024, 5, 2)},
        {" 2024-05-01 ", local(2024, 5, 1), local(2024, 5, 2)},
        {"2024-05-01T10:15:30", local(2024, 5, 1, 10, 15, 30), local(2024, 5, 2, 10, 15, 30)},
        {"05/01/2024", std::nullopt, std::nullopt},
        {"2024-5-1", std::nullopt, std::nullopt},
        {"2024-02-30", std::nullopt, std::nullopt},
        {"yesterday", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(auditFromBound(QString::fromLatin1(c.text)), c.from);
        EXPECT_EQ(auditToBound(QString::fromLatin1(c.text)), c.to);
    }
}

TEST(AuditLogBounds, ADateToBoundKeepsTheWholeCalendarDayAcrossAClockChange) {
    // The zone belongs to the whole process, so the earlier value is kept and restored for the
    // tests that follow.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // 31 March 2024 had 23 hours in Berlin.
    EXPECT_EQ(auditToBound(u"2024-03-31"_s), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    // Adding 24 hours to the midnight that starts this short day would give 01:00 on 1 April. The
    // bound must step by calendar day to land on 00:00.
    EXPECT_EQ(auditToBound(u"2024-03-31"_s)->toLocalTime().time(), QTime(0, 0));
    if (zone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", zone);
    }
}

TEST(AuditLogFilterOf, AllFiltersNoOperationAndEachBoundComesFromItsText) {
    // "All" means no filter on the operation, not an operation of that name, and an unreadable
    // date leaves its bound open instead of failing.
    const AuditLogFilter all = auditFilterOf(u"All"_s, u""_s, u"not a date"_s);
    EXPECT_EQ(all.operation, std::nullopt);
    EXPECT_EQ(all.from, std::nullopt);
    EXPECT_EQ(all.to, std::nullopt);

    const AuditLogFilter some = auditFilterOf(u"purge"_s, u"2024-05-01"_s, u"2024-05-01"_s);
    EXPECT_EQ(some.operation, u"purge"_s);
    EXPECT_EQ(some.from, local(2024, 5, 1));
    EXPECT_EQ(some.to, local(2024, 5, 2));
}

TEST(AuditLogRows, TimeToTheSecondAndPathCutAtSixtyCharacters) {
    AuditLogEntry entry;
    entry.timestamp = local(2024, 5, 1, 14, 5, 7).addMSecs(250);
    EXPECT_EQ(auditRowTime(entry), u"2024-05-01T14:05:07"_s);
    EXPECT_EQ(auditRowPath(entry), QString());

    // A slash and 59 letters make exactly 60 characters, which stay whole. With two more, the
    // first 60 are kept and an ellipsis follows, so the cut text is 61 long.
    const QString sixty = u"/"_s + QString(59, u'a');
    entry.targetPath = sixty;
    EXPECT_EQ(auditRowPath(entry), sixty);
    entry.targetPath = sixty + u"bc"_s;
    EXPECT_EQ(auditRowPath(entry), sixty + QChar(0x2026));
}

TEST(AuditLogWipeWord, OnlyWipeInCapitalsAllowsIt) {
    struct Case {
        const char* typed;
        bool allowed;
    };
    // Spaces around the word are trimmed, but small letters, a full stop or inner spaces refuse
    // the wipe.
    for (const Case& c : {Case{"WIPE", true}, Case{"  WIPE  ", true}, Case{"wipe", false}, Case{"WIPE.", false},
                          Case{"", false}, Case{"W I P E", false}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(wipeConfirmed(QString::fromLatin1(c.typed)), c.allowed);
    }
}

TEST(AuditExportPath, TildeMeansHomeAndRelativeMeansDocumentsNeverTheWorkingFolder) {
    const AuditExportFolders folders{u"/home/ann"_s, u"/home/ann/Documents"_s};
    struct Case {
        const char* typed;
        std::optional<QString> path;
    };
    // A tilde means home only when alone or followed by a slash, so "~other" is an ordinary folder
    // name. Dots are resolved after joining: Documents/../x.json ends up in /home/ann. A backslash
    // stays part of the file name, and blank input gives no path.
    const Case cases[] = {
        {"audit_log.json", u"/home/ann/Documents/audit_log.json"_s},
        {"  reports/x.json ", u"/home/ann/Documents/reports/x.json"_s},
        {"../x.json", u"/home/ann/x.json"_s},
        {"~/x.json", u"/home/ann/x.json"_s},
        {"~", u"/home/ann"_s},
        {"~other/x.json", u"/home/ann/Documents/~other/x.json"_s},
        {"/tmp/./a//b.json", u"/tmp/a/b.json"_s},
        {"back\\slash.json", u"/home/ann/Documents/back\\slash.json"_s},
        {"", std::nullopt},
        {"    ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(resolveAuditExportPath(QString::fromLatin1(c.typed), folders), c.path);
    }
}

TEST(AuditExportFile, ReplacesAnEarlierFileAndSaysWhyWhenItCannotWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"audit_log.json"_s);
    {
        // Leaving the block closes the file, so its 4096 bytes are on disk before the export.
        // Being longer than "[]", they would show in readAll if the old content were not fully
        // replaced.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(writeAuditExportFile(path, "[]").has_value());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "[]");
    written.close();

    // The missing folder is not created; the call fails with a text. Hidden files are listed below
    // too, so a temporary file left by either call would be noticed.
    const auto failed = writeAuditExportFile(dir.filePath(u"missing/audit_log.json"_s), "[]");
    ASSERT_FALSE(failed.has_value());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"audit_log.json"_s});
}

}  // namespace
