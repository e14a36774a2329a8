/*
 * Pins down how a yard item is presented: the colour roles and icon of its status, the details tab
 * that opens first, the phrase that explains a skipped rename, the note for files that are not
 * video, and the queue position label. These are plain functions from values to values, so the
 * tests are mostly tables of input and expected output. Statuses start as text, which lets a table
 * include a word such as "Frozen" and check the fallback for it. A change to a wording or an icon
 * has to be made here too.
 */
#include "app/yard/media_item_status.h"
#include "app/yard/yard_list_view.h"
#include "app/yard/yard_status_looks.h"

#include <gtest/gtest.h>

namespace {

using vlx::MediaItem;
using vlx::StatusTone;
using vlx::YardDetailTab;

// Sets just the fields that the tab choice and the queue positions are tested on; file name,
// proposed name and error stay empty.
MediaItem lookItem(qint64 id, const char* status, const char* type = "TV") {
    MediaItem m;
    m.id = id;
    m.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
    m.type = vlx::StoredYardItemType::fromText(QString::fromLatin1(type));
    return m;
}

TEST(YardStatusLooks, EachStatusHasItsRolesAndIcon) {
    struct Case {
        const char* status;
        StatusTone text, fill, accent;
        // One UTF-16 unit is enough, as the icons used here lie in the private use area below
        // U+FFFF. What they look like depends on the icon font.
        char16_t icon;
    };
    using T = StatusTone;
    // The accent cannot be worked out from the text tone: Ready repeats its text tone, No Action
    // repeats its fill, and Version Conflict borrows the fill of Duplicate. Local Ready and Review
    // share all three tones, so the icon alone tells them apart. Pending, Processing... and Frozen
    // get one neutral look.
    const Case cases[] = {
        {"Ready", T::Success, T::SuccessFill, T::Success, u'\uE8FB'},
        {"Local Ready", T::Warning, T::WarningFill, T::OrangeAccent, u'\uE8FB'},
        {"Review", T::Warning, T::WarningFill, T::OrangeAccent, u'\uE7BA'},
        {"Ambiguous", T::AmbiguousAccent, T::AmbiguousFill, T::PurpleAccent, u'\uF142'},
        {"No Action", T::Information, T::InformationFill, T::InformationFill, u'\uE73A'},
        {"Duplicate", T::Duplicate, T::DuplicateFill, T::DuplicateFill, u'\uE8C8'},
        {"Version Conflict", T::VersionConflict, T::VersionConflictFill, T::DuplicateFill, u'\uE8C8'},
        {"Error", T::Error, T::ErrorFill, T::ErrorFill, u'\uE783'},
        {"Conflict", T::Error, T::ErrorFill, T::ErrorFill, u'\uE783'},
        {"Pending", T::PrimaryText, T::Transparent, T::MutedText, u'\uF13E'},
        {"Processing...", T::PrimaryText, T::Transparent, T::MutedText, u'\uF13E'},
        {"Frozen", T::PrimaryText, T::Transparent, T::MutedText, u'\uF13E'},
    };
    for (const Case& c : cases) {
        const vlx::StatusLook look = vlx::statusLook(vlx::wordValue<vlx::YardStatus>(QString::fromLatin1(c.status)));
        // The status is added to each message because the loop runs many cases through the same
        // four checks, and a failure would otherwise not say which row it came from.
        EXPECT_EQ(look.text, c.text) << c.status;
        EXPECT_EQ(look.fill, c.fill) << c.status;
        EXPECT_EQ(look.accent, c.accent) << c.status;
        EXPECT_EQ(look.icon, c.icon) << c.status;
    }
}

TEST(YardStatusLooks, TheFirstDetailsTabFollowsTypeAndStatus) {
    struct Case {
        const char* status;
        const char* type;
        YardDetailTab tab;
    };
    // The type is looked at as well as the status: Review opens Match for a TV item but Rename for
    // an Unknown one. Frozen lands on Match, so that is the tab for a status without a rule of its
    // own.
    const Case cases[] = {
        {"Ready", "TV", YardDetailTab::Rename},
        {"No Action", "Movie", YardDetailTab::Rename},
        {"Conflict", "TV", YardDetailTab::Rename},
        {"Review", "Unknown", YardDetailTab::Rename},
        {"Version Conflict", "TV", YardDetailTab::Details},
        {"Duplicate", "Movie", YardDetailTab::Details},
        {"Review", "TV", YardDetailTab::Match},
        {"Ambiguous", "TV", YardDetailTab::Match},
        {"Local Ready", "TV", YardDetailTab::Match},
        {"Frozen", "Movie", YardDetailTab::Match},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vlx::defaultDetailTab(lookItem(1, c.status, c.type)), c.tab) << c.status << " " << c.type;
    }
}

TEST(YardStatusLooks, RenameSummaryReasons) {
    struct Case {
        const char* status;
        std::optional<QString> error;
        const char* phrase;
    };
    // Taken from the constant and not typed out again, since the phrase depends on recognising
    // this very text in the item's error.
    const QString clash = QString::fromLatin1(vlx::kBatchClashExplanation);
    // One status can lead to two phrases, chosen by the error text. Conflict with the clash text
    // speaks of another file in the batch, while Conflict with another error or none speaks of a
    // file that already exists. An Error that begins with "File not found" gets its own phrase,
    // and what is left, even Ready, falls back to "could not be renamed".
    const Case cases[] = {
        {"No Action", std::nullopt, "already had that name"},
        {"Conflict", clash, "would get the same name as another file"},
        {"Conflict", QStringLiteral("Target exists: /m/a.mkv"), "a file with that name already exists"},
        {"Conflict", std::nullopt, "a file with that name already exists"},
        {"Error", QStringLiteral("File not found: /m/a.mkv"), "are no longer on disk"},
        {"Error", QStringLiteral("Permission denied"), "could not be renamed"},
        {"Ready", std::nullopt, "could not be renamed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vlx::renameReasonPhrase(vlx::wordValue<vlx::YardStatus>(QString::fromLatin1(c.status)), c.error),
                  QString::fromUtf8(c.phrase))
            << c.status;
    }
}

TEST(YardStatusLooks, NonVideoNotes) {
    using vlx::LibraryFileKind;
    // Photos and audio share one sentence, so it is kept here and reused for both, and again for
    // the longer note below.
    const QString photo = QStringLiteral("Named from the file — photos and audio are not looked up online.");
    EXPECT_EQ(vlx::nonVideoNote(LibraryFileKind::photo), photo);
    EXPECT_EQ(vlx::nonVideoNote(LibraryFileKind::audio), photo);
    EXPECT_EQ(vlx::nonVideoNote(LibraryFileKind::other),
              QStringLiteral("Not looked up online. Type the name you want in the Rename tab."));
    // The flag adds the pipeline hint after a blank line and leaves the first sentence as it was.
    // Without the flag the hint is absent, as the checks above show.
    EXPECT_EQ(vlx::nonVideoNote(LibraryFileKind::audio, true),
              photo + QStringLiteral("\n\nFor a rule that runs on every file like this one, build a pipeline: "
                                     "Switching Yard → Pipelines."));
    // A film's path is sent through both functions in turn, so a file that is video ends with no
    // note at all.
    EXPECT_EQ(vlx::nonVideoNote(vlx::nonVideoMediaKind(QStringLiteral("/m/film.mkv"))), std::nullopt);
}

TEST(YardQueuePositions, CountOnlyWaitingAndInFlightItemsInListOrder) {
    // Ids are out of order on purpose, so counting by id would give a different result. Ready (9)
    // and Review (7) take no place, which leaves 4, 2 and 5 at positions 1, 2 and 3. The item
    // being processed counts like the waiting ones.
    const std::vector<MediaItem> items{lookItem(9, "Ready"), lookItem(4, "Pending"), lookItem(7, "Review"),
                                       lookItem(2, "Processing..."), lookItem(5, "Pending")};
    const auto positions = vlx::queuePositions(items);
    EXPECT_EQ(positions, (QHash<qint64, int>{{4, 1}, {2, 2}, {5, 3}}));

    // The position is added just when it tells the user something: 2 of 5 is shown, while a queue
    // of one, position 0 and a missing position leave the text as it is.
    const QString text = QStringLiteral("Looking up");
    EXPECT_EQ(vlx::queuePositionLabel(text, 2, 5), QStringLiteral("Looking up 2 of 5"));
    EXPECT_EQ(vlx::queuePositionLabel(text, 1, 1), text);
    EXPECT_EQ(vlx::queuePositionLabel(text, 0, 5), text);
    EXPECT_EQ(vlx::queuePositionLabel(text, std::nullopt, 5), text);
}

}  // namespace
