#include "app/yard/enrichment/item_enrichment.h"
#include "tests/support/recorded_notifications.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <atomic>
#include <stdexcept>

namespace {

using vlx::MediaItem;
using vlx::test::LogCapture;

class YardEnrichmentItemTest : public vlx::test::YardEnrichmentFixture {
protected:
    // Stays at zero when enrichSingleItem decides the item by itself. A test that replaces
    // analyzeItem no longer feeds this counter.
    std::atomic_int analyses{0};

    // Takes the fixture's parts and swaps in an analysis that succeeds with the given status. The
    // lambda copies status, which would otherwise be gone once this returns, but it keeps the
    // fixture's this, so the parts must not outlive the test.
    vlx::EnrichmentParts analysingParts(QString status = QStringLiteral("Ready")) {
        vlx::EnrichmentParts made = parts();
        made.analyzeItem = [this, status](vlx::LibraryDatabase&, MediaItem& item, const vlx::NamingSettingsSnapshot&,
                                          const vlx::AnalysisProgress& stage, vlx::VlxProxy*) {
            ++analyses;
            // Shows up in progress.stagesOf(), which lets a test see where the analysis falls
            // among the stages that enrichSingleItem reports itself.
            stage(QStringLiteral("TVDB series search"));
            // Only the item in memory changes here. A test that finds these values through row()
            // therefore also proves that enrichSingleItem saved them.
            item.status = vlx::StoredYardStatus::fromText(status);
            item.newName = QStringLiteral("Harbour Lights - S01E01.mkv");
            item.tvdbId = 81189;
        };
        return made;
    }
};

TEST_F(YardEnrichmentItemTest, AnItemWhoseFileIsGoneEndsInErrorWithTheReason) {
    MediaItem gone = fileItem(QStringLiteral("Harbour.Lights.S01E01.mkv"));
    // Points into a folder this test never creates, so the check on disk has to fail.
    gone.originalPath = dir.filePath(QStringLiteral("moved/Harbour.Lights.S01E01.mkv"));
    // A proposal left from earlier is stored first, so that the empty newName below shows it was
    // cleared and not merely never set.
    gone.newName = QStringLiteral("Harbour Lights - S01E01.mkv");
    const qint64 id = add(gone);

    MediaItem item = row(id);
    vlx::enrichSingleItem(analysingParts(), item, true);

    const MediaItem stored = row(id);
    EXPECT_EQ(stored.status, QStringLiteral("Error"));
    EXPECT_FALSE(stored.newName.has_value());
    EXPECT_EQ(stored.errorLog, QStringLiteral("File not found on disk — it may have been moved, renamed, or deleted "
                                              "outside VLX.\nLast known location: ") +
                                   gone.originalPath +
                                   QStringLiteral("\nRemove the item from the list, or re-import it from its new "
                                                  "location."));
    EXPECT_EQ(analyses.load(), 0);
    // The whole list is compared: the pass announces itself first, then the missing file ends the
    // work before any analysis stage. With false as the last argument the first stage reads
    // "Starting..." instead.
    EXPECT_EQ(progress.stagesOf(id), QStringList{QStringLiteral("API pass...")});
    // An item that fails must still be reported as finished, and exactly once.
    EXPECT_EQ(progress.finished(), std::vector<qint64>{id});
}

TEST_F(YardEnrichmentItemTest, AnItemWithoutAPathIsLookedUpWithoutAFileCheck) {
    // Built by hand instead of through fileItem, so that originalPath stays unset. A missing path
    // must not be treated like a missing file, which would end in "Error".
    MediaItem item;
    item.fileName = QStringLiteral("Harbour.Lights.S01E01.mkv");
    item.extension = QStringLiteral(".mkv");
    item.type = vlx::YardItemType::Tv;
    const qint64 id = add(item);

    MediaItem read = row(id);
    vlx::enrichSingleItem(analysingParts(), read, false);

    EXPECT_EQ(row(id).status, QStringLiteral("Ready"));
    EXPECT_EQ(analyses.load(), 1);
    EXPECT_EQ(progress.stagesOf(id),
              (QStringList{QStringLiteral("Starting..."), QStringLiteral("TVDB series search")}));
}

TEST_F(YardEnrichmentItemTest, FilesThatAreNotVideosAreNamedFromTheFileWithoutALookUp) {
    struct Case {
        QString file;
        std::optional<QString> name;
        QString kind;
        QString status;
        std::optional<QString> newName;
    };
    // The name read from the file decides the outcome. The same name as the file has, or no name
    // at all, gives "No Action" and no proposal; a different one gives "Ready". So IMG_0003.jpg
    // with "2024-05-01 10.00.00.jpg" becomes a proposal, while IMG_0001.jpg read as "IMG_0001.jpg"
    // does not.
    const std::vector<Case> cases = {
        {QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0001.jpg"), QStringLiteral("photo"),
         QStringLiteral("No Action"), std::nullopt},
        {QStringLiteral("IMG_0002.jpg"), std::nullopt, QStringLiteral("photo"), QStringLiteral("No Action"),
         std::nullopt},
        {QStringLiteral("IMG_0003.jpg"), QStringLiteral("2024-05-01 10.00.00.jpg"), QStringLiteral("photo"),
         QStringLiteral("Ready"), QStringLiteral("2024-05-01 10.00.00.jpg")},
        {QStringLiteral("track01.mp3"), QStringLiteral("Artist - Song.mp3"), QStringLiteral("audio"),
         QStringLiteral("Ready"), QStringLiteral("Artist - Song.mp3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The mp3 case gets the same "Photo" argument and must still be asked for as "audio", so
        // the kind cannot be taken from this value.
        MediaItem item = fileItem(c.file, QStringLiteral("Photo"));
        // Stored so that the check below can see an old error being removed once the item is
        // settled.
        item.errorLog = QStringLiteral("an earlier failure");
        // The debug log is extended, not replaced: "intake" must remain as the first line, with
        // the [file-params] line after it.
        item.matchDebugLog = QStringLiteral("intake");
        const qint64 id = add(item);
        QString askedKind;
        QString askedPath;
        vlx::EnrichmentParts made = analysingParts();
        // Captures the loop's locals by reference, which holds because made is used only within
        // this round.
        made.nameFromFile = [&](const QString& path, const QString& kind) {
            askedPath = path;
            askedKind = kind;
            return c.name;
        };

        MediaItem read = row(id);
        vlx::enrichSingleItem(made, read, true);

        const MediaItem stored = row(id);
        EXPECT_EQ(stored.status, c.status);
        EXPECT_EQ(stored.newName, c.newName);
        EXPECT_FALSE(stored.errorLog.has_value());
        EXPECT_EQ(stored.matchDebugLog,
                  QStringLiteral("intake\n[file-params] %1: named from the file, no lookup").arg(c.kind));
        EXPECT_EQ(askedKind, c.kind);
        EXPECT_EQ(askedPath, item.originalPath);
        EXPECT_TRUE(progress.stagesOf(id).contains(QStringLiteral("Reading the file…")));
    }
    // The counter runs on over all four cases, so one check after the loop covers them together.
    EXPECT_EQ(analyses.load(), 0);
}

// With a name, a tvdbId and candidates already stored, the status follows from the candidates
// alone: "_tvdbOnly" set to true asks for "Review", while false or a missing key gives "Ready".
TEST_F(YardEnrichmentItemTest, ASettledProposalIsDecidedWithoutALookUpOutsideTheApiPass) {
    struct Case {
        QString candidates;
        QString status;
    };
    // The first two cases differ only in the space after the colon. Both must give "Review", so a
    // search for one exact spelling of the JSON text would not be enough.
    const std::vector<Case> cases = {
        {QStringLiteral(R"([{"name":"Harbour Lights","_tvdbOnly": true}])"), QStringLiteral("Review")},
        {QStringLiteral(R"([{"name":"Harbour Lights","_tvdbOnly":true}])"), QStringLiteral("Review")},
        {QStringLiteral(R"([{"name":"Harbour Lights","_tvdbOnly":false}])"), QStringLiteral("Ready")},
        {QStringLiteral(R"([{"name":"Harbour Lights"}])"), QStringLiteral("Ready")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidates.toStdString());
        MediaItem item = fileItem(QStringLiteral("Harbour.Lights.S01E02.mkv"));
        item.newName = QStringLiteral("Harbour Lights - S01E02.mkv");
        item.tvdbId = 81189;
        item.candidatesJson = c.candidates;
        const qint64 id = add(item);

        MediaItem read = row(id);
        // The false matters: the settled proposal is accepted as it stands only outside the API
        // pass.
        vlx::enrichSingleItem(analysingParts(), read, false);
        EXPECT_EQ(row(id).status, c.status);
    }
    EXPECT_EQ(analyses.load(), 0);
}

TEST_F(YardEnrichmentItemTest, AFailedLookUpPutsTheItemInErrorAndTellsTheUser) {
    MediaItem item = fileItem(QStringLiteral("Harbour.Lights.S01E03.mkv"));
    item.status = vlx::YardStatus::Processing;
    // A placeholder shown while work is under way. It must not survive the failure as if it were a
    // proposed name.
    item.newName = QStringLiteral("Fetching details...");
    // A failed look-up adds its reason on a new line, giving "first\nthe metadata service is
    // unreachable", so earlier errors stay readable.
    item.errorLog = QStringLiteral("first");
    const qint64 id = add(item);
    vlx::EnrichmentParts made = analysingParts();
    // The exception has to be caught inside enrichSingleItem; if it escaped, the test would fail
    // before reaching its checks.
    made.analyzeItem = [](vlx::LibraryDatabase&, MediaItem&, const vlx::NamingSettingsSnapshot&,
                          const vlx::AnalysisProgress&,
                          vlx::VlxProxy*) { throw std::runtime_error("the metadata service is unreachable"); };
    vlx::test::RecordedNotifications notices;
    LogCapture log;

    MediaItem read = row(id);
    vlx::enrichSingleItem(made, read, true);

    const MediaItem stored = row(id);
    EXPECT_EQ(stored.status, QStringLiteral("Error"));
    EXPECT_FALSE(stored.newName.has_value());
    EXPECT_EQ(stored.errorLog, QStringLiteral("first\nthe metadata service is unreachable"));
    // The same text, file name and reason, is expected in the progress errors and, behind a
    // prefix, in the log.
    const QString entry = QStringLiteral("Harbour.Lights.S01E03.mkv: the metadata service is unreachable");
    EXPECT_EQ(progress.errors(), QStringList{entry});
    EXPECT_TRUE(log.contains(QStringLiteral("_enrichSingleItem error: ") + entry));
    const auto events = notices.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, QStringLiteral("enrichmentFailed"));
    // Compares the dumped text, so the order of the keys counts as well as their values.
    EXPECT_EQ(events[0].second.dump(),
              R"({"file":"Harbour.Lights.S01E03.mkv","error":"the metadata service is unreachable"})");
    EXPECT_EQ(progress.finished(), std::vector<qint64>{id});
}

TEST_F(YardEnrichmentItemTest, AnExactCopyEndsTheLookUpAsTheDuplicateCheckLeftIt) {
    MediaItem item = fileItem(QStringLiteral("Harbour.Lights.S01E04.mkv"));
    const qint64 id = add(item);
    vlx::EnrichmentParts made = analysingParts();
    made.markExactBinaryDuplicate = [](vlx::LibraryDatabase& database,
                                       MediaItem& duplicate) -> vlx::Result<bool> {
        duplicate.status = vlx::YardStatus::Duplicate;
        if (!vlx::saveMediaItem(database, duplicate)) return tl::make_unexpected(QStringLiteral("not saved"));
        return true;
    };

    MediaItem read = row(id);
    vlx::enrichSingleItem(made, read, true);

    EXPECT_EQ(row(id).status, QStringLiteral("Duplicate"));
    EXPECT_EQ(analyses.load(), 0);
}

TEST_F(YardEnrichmentItemTest, AnErrorStateThatCannotBeSavedIsLoggedAndTheUserStillTold) {
    const qint64 id = add(fileItem(QStringLiteral("Harbour.Lights.S01E05.mkv")));
    vlx::EnrichmentParts made = analysingParts();
    // Closing the library before throwing makes two things fail in turn: the look-up, and then the
    // attempt to store the "Error" status.
    made.analyzeItem = [this](vlx::LibraryDatabase&, MediaItem&, const vlx::NamingSettingsSnapshot&,
                              const vlx::AnalysisProgress&, vlx::VlxProxy*) {
        // The library goes away while the item is looked up.
        (void)vlx::closeLibraryDatabase(database);
        throw std::runtime_error("the library was closed");
    };
    vlx::test::RecordedNotifications notices;
    LogCapture log;

    MediaItem read = row(id);
    vlx::enrichSingleItem(made, read, true);

    // Only the text up to the colon is checked, because what follows is the database's own reason.
    EXPECT_TRUE(
        log.contains(QStringLiteral("putMediaItem failed while saving error state for Harbour.Lights.S01E05.mkv: ")));
    const auto events = notices.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second.value("file", std::string()), "Harbour.Lights.S01E05.mkv");
    // The row can no longer be read here, so the log, the notification and this finished report
    // are what show that the failure was handled to the end.
    EXPECT_EQ(progress.finished(), std::vector<qint64>{id});
}

}  // namespace
