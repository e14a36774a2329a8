// The single-row look-ups a transcode run makes: a profile, a storage tier
// and a remote storage source by id.
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/transcode_profiles.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using vlx::test::valueOf;

class LookupsById : public vlx::test::FeatureDb {};

TEST_F(LookupsById, EachFindsOnlyItsOwnRowAndNothingForOtherIds) {
    TranscodeProfileRow profile;
    profile.name = QStringLiteral("Small");
    // Saving also sets the id in profile, which the look-up below needs. The two add functions
    // hand back the stored row instead.
    ASSERT_TRUE(saveTranscodeProfile(*session, profile).has_value());
    const StorageTier tier =
        valueOf(addStorageTier(*session, QStringLiteral("Archive"), QStringLiteral("/mnt/hdd"), QStringLiteral("hdd")));
    const StorageSourceConfig source = valueOf(addStorageSource(*session, QStringLiteral("NAS"), QStringLiteral("smb"),
                                                                QStringLiteral("/mnt/nas"), QString()));

    // Two layers are opened here: valueOf takes the value out of the call's result, and the arrow
    // reaches into the optional row inside it.
    EXPECT_EQ(valueOf(transcodeProfileById(*session, profile.id))->name, QStringLiteral("Small"));
    EXPECT_EQ(valueOf(storageTierById(*session, tier.id))->name, QStringLiteral("Archive"));
    EXPECT_EQ(valueOf(storageSourceConfigById(*session, source.id))->name, QStringLiteral("NAS"));
    // Built-in profiles have negative ids and are never stored.
    for (const qint64 other : {qint64{-3}, qint64{0}, qint64{9999}}) {
        // An id without a row is a successful look-up with an empty optional, not an error, which
        // is why valueOf can still be used. The three ids cover a negative one, zero and one far
        // above the few rows stored.
        EXPECT_FALSE(valueOf(transcodeProfileById(*session, other)).has_value()) << other;
        EXPECT_FALSE(valueOf(storageTierById(*session, other)).has_value()) << other;
        EXPECT_FALSE(valueOf(storageSourceConfigById(*session, other)).has_value()) << other;
    }
}

}  // namespace
