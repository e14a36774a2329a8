/*
 * Tests how show names chosen by the user are laid over proposals that are already stored. A
 * chosen name is saved as a title override, items are stored with a proposal under the service's
 * name, and the overlay then rewrites newName and recomputes the status against the current file
 * name. overlayChosenNames does this in one call; one test takes the reading, computing and
 * writing steps apart to change rows in between. Override and items are tied together by the same
 * tvdbId.
 */
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/yard/enrichment/chosen_name_overlay.h"
#include "tests/yard/yard_enrichment_fixture.h"

namespace {

using vlx::MediaItem;

class YardEnrichmentOverlayTest : public vlx::test::YardEnrichmentFixture {
protected:
    // Initialised after the base fixture, whose settings it reads. It is a snapshot, so a test
    // that changed the settings later would have to take a new one.
    vlx::NamingSettingsSnapshot naming = vlx::currentNamingSettings(settings);

    // The ASSERT leaves only this helper when saving fails; the calling test goes on and then
    // fails on its own checks.
    void chooseShowName(qint64 tvdbId, const QString& name) {
        ASSERT_TRUE(database->run([&](vlx::DbSession& s) -> vlx::DbResult<void> {
            vlx::TitleOverrideRow chosen;
            chosen.kind = QStringLiteral("show");
            chosen.tvdbId = tvdbId;
            chosen.name = name;
            chosen.origin = QStringLiteral("user");
            chosen.updatedAt = QDateTime::currentDateTimeUtc();
            qint64 newId = 0;
            auto saved = vlx::saveRow(s, vlx::TitleOverrides::definition(),
                                      vlx::TitleOverrides::cells(vlx::TitleOverrides::asCompanion(chosen)), newId);
            if (!saved) return tl::make_unexpected(saved.error());
            return {};
        }));
    }

    // An episode of show 81189 proposed under the service's name.
    MediaItem proposed(const QString& file, const QString& status) {
        MediaItem item = fileItem(file);
        item.status = vlx::StoredYardStatus::fromText(status);
        // Must equal the id given to chooseShowName, or the override does not apply to the item.
        item.tvdbId = 81189;
        item.season = 1;
        item.episode = 1;
        item.candidatesJson = QStringLiteral(R"([{"name":"Harbour Lights"}])");
        item.newName = QStringLiteral("Harbour Lights - S01E01.mkv");
        return item;
    }
};

// Five rows, three changes. The first gets a new name and stays "Ready"; the second already bears
// the chosen name, so it drops to "No Action"; the third was named as the service proposed, no
// longer matches, and turns "Ready". The typed name and the pending item stay as they are.
TEST_F(YardEnrichmentOverlayTest, ChosenNamesReachSettledProposalsAndTheStatusFollowsTheTarget) {
    chooseShowName(81189, QStringLiteral("Harbour Lights (UK)"));
    const qint64 ready = add(proposed(QStringLiteral("a/Harbour.Lights.S01E01.mkv"), QStringLiteral("Ready")));
    // Already named as the chosen name will propose: nothing left to do.
    const qint64 atTarget =
        add(proposed(QStringLiteral("b/Harbour Lights (UK) - S01E01.mkv"), QStringLiteral("Ready")));
    // Named as the service's name, so it needed nothing before.
    const qint64 noAction = add(proposed(QStringLiteral("c/Harbour Lights - S01E01.mkv"), QStringLiteral("No Action")));
    MediaItem typed = proposed(QStringLiteral("d/Harbour.Lights.S01E01.mkv"), QStringLiteral("Ready"));
    // Marks the name as the user's own, which ranks above a chosen show name.
    typed.customNameApplied = true;
    typed.newName = QStringLiteral("My own name.mkv");
    const qint64 named = add(typed);
    // Still waiting for its analysis, so it is not a settled proposal and the overlay passes it
    // by.
    const qint64 waiting = add(proposed(QStringLiteral("e/Harbour.Lights.S01E01.mkv"), QStringLiteral("Pending")));

    EXPECT_EQ(vlx::overlayChosenNames(*database, naming), 3);

    EXPECT_EQ(row(ready).newName, QStringLiteral("Harbour Lights (UK) - S01E01.mkv"));
    EXPECT_EQ(row(ready).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(atTarget).status, QStringLiteral("No Action"));
    EXPECT_EQ(row(noAction).newName, QStringLiteral("Harbour Lights (UK) - S01E01.mkv"));
    EXPECT_EQ(row(noAction).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(named).newName, QStringLiteral("My own name.mkv"));
    EXPECT_EQ(row(waiting).newName, QStringLiteral("Harbour Lights - S01E01.mkv"));
}

TEST_F(YardEnrichmentOverlayTest, ARowChangedAfterTheOverlayReadItKeepsItsNewerState) {
    chooseShowName(81189, QStringLiteral("Harbour Lights (UK)"));
    std::vector<qint64> ids;
    for (const char* folder : {"a", "b", "c"}) {
        ids.push_back(add(proposed(QString::fromLatin1(folder) + QStringLiteral("/Harbour.Lights.S01E01.mkv"),
                                   QStringLiteral("Ready"))));
    }
    // The changes are computed here from the rows as they are now and written only after two of
    // the rows have moved on, which replays a race in a fixed order.
    const auto chosen = vlx::readChosenNames(*database, QStringLiteral("test"));
    std::vector<vlx::ChosenNameChange> changes;
    for (const qint64 id : ids) {
        auto change = vlx::chosenNameChange(row(id), chosen, naming);
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(change.has_value());
        changes.push_back(*change);
    }
    // Meanwhile the enrichment looked one item up again, and the user renamed another's proposal.
    MediaItem relooked = row(ids[0]);
    // Only the status differs from what the overlay read; the name is the same. Comparing newName
    // alone before writing would miss this change.
    relooked.status = vlx::YardStatus::Review;
    ASSERT_TRUE(vlx::saveMediaItem(*database, relooked));
    MediaItem renamed = row(ids[1]);
    // The opposite case: the status is unchanged and only the name is newer.
    renamed.newName = QStringLiteral("Harbour Lights - S01E01 - Pilot.mkv");
    ASSERT_TRUE(vlx::saveMediaItem(*database, renamed));

    const auto written = vlx::writeChosenNameChanges(*database, changes);

    ASSERT_TRUE(written.has_value());
    // Of the three changes only the one for folder "c" still fits its row. The other two are
    // skipped and not reported as errors.
    EXPECT_EQ(*written, 1);
    EXPECT_EQ(row(ids[0]).newName, QStringLiteral("Harbour Lights - S01E01.mkv"));
    EXPECT_EQ(row(ids[0]).status, QStringLiteral("Review"));
    EXPECT_EQ(row(ids[1]).newName, QStringLiteral("Harbour Lights - S01E01 - Pilot.mkv"));
    EXPECT_EQ(row(ids[2]).newName, QStringLiteral("Harbour Lights (UK) - S01E01.mkv"));
}

TEST_F(YardEnrichmentOverlayTest, ChangesAreWrittenInChunksThatAllLand) {
    chooseShowName(81189, QStringLiteral("Harbour Lights (UK)"));
    std::vector<MediaItem> items;
    for (int i = 0; i < 450; ++i) {
        // Each item has its own folder, so the paths differ while all of them share one file name
        // and one expected proposal.
        MediaItem item = proposed(QStringLiteral("f%1/Harbour.Lights.S01E01.mkv").arg(i), QStringLiteral("Ready"));
        add(item);
    }
    EXPECT_EQ(vlx::overlayChosenNames(*database, naming), 450);
    // Counts rows that still carry the old name. The returned 450 says how many changes were
    // reported; this checks that they reached the table.
    auto left = database->run([](vlx::DbSession& s) {
        return s.queryValue("SELECT COUNT(*) FROM media_items WHERE new_name = 'Harbour Lights - S01E01.mkv'");
    });
    // Two layers need checking before the value is unwrapped below: the query may have failed, or
    // it may have returned no value.
    ASSERT_TRUE(left && *left);
    EXPECT_EQ(std::get<qint64>(**left), 0);
}

}  // namespace
