/*
 * Checks the home screen's card layout from the stored JSON text to the cards shown.
 * loadHomeCardLayout reads the text and fills in known cards, HomeCardLayoutState keeps the result
 * in memory and writes changes back, and movedHomeCard and shownHomeCards are pure functions over
 * a layout. The tests that use settings work on a store in a temporary folder, while the ordering
 * tests need no store.
 */
#include "app/core/settings_store.h"
#include "app/views/dashboard/home_cards/home_card_layout.h"
#include "app/views/dashboard/home_cards/home_card_layout_state.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlx;
using namespace Qt::StringLiterals;

namespace {

class HomeCardsTest : public ::testing::Test {
protected:
    // Must stay above the settings, whose path is built from it. Members are also destroyed in
    // reverse, so the folder outlives the store.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
};

// The parameters put order before visible so that most calls can stop after two arguments; the
// returned entry takes them the other way round.
HomeCardLayoutEntry entry(const QString& id, qint64 order, bool visible = true, const QString& size = u"standard"_s) {
    return {id, visible, order, size};
}

TEST_F(HomeCardsTest, StoredLayoutsMergeWithTheKnownCards) {
    struct Case {
        // No value means that the key is absent, which differs from a stored text that cannot be
        // used.
        std::optional<const char*> stored;
        HomeCardLayout expected;
    };
    const HomeCardLayout defaults = defaultHomeCardLayout();
    // Unknown ids are dropped, and each missing card is added with the number of entries so far as
    // its order. With only corvanta at 5 left, switching_yard gets 1 and track_record 2, and
    // sorting then puts corvanta last. Equal orders keep their stored sequence, and a repeated id
    // stays twice. One field of the wrong type, a fraction or a number beyond qint64 rejects the
    // whole text, so the defaults come back.
    const Case cases[] = {
        {std::nullopt, defaults},
        {R"([{"id":"track_record","order":0},{"id":"switching_yard","order":1}])",
         {entry(u"track_record"_s, 0), entry(u"switching_yard"_s, 1), entry(u"corvanta"_s, 2)}},
        {R"([{"id":"corvanta","order":0},{"id":"track_record","order":1},{"id":"switching_yard","order":0}])",
         {entry(u"corvanta"_s, 0), entry(u"switching_yard"_s, 0), entry(u"track_record"_s, 1)}},
        {R"([{"id":"old_card","order":0},{"id":"corvanta","visible":false,"order":5,"size":"large"}])",
         {entry(u"switching_yard"_s, 1), entry(u"track_record"_s, 2), entry(u"corvanta"_s, 5, false, u"large"_s)}},
        {R"([{"id":"corvanta","order":1},{"id":"corvanta","order":0}])",
         {entry(u"corvanta"_s, 0), entry(u"corvanta"_s, 1), entry(u"switching_yard"_s, 2),
          entry(u"track_record"_s, 3)}},
        {R"([{"id":"corvanta","visible":"no"}])", defaults},
        {R"([{"id":"corvanta","order":1.5}])", defaults},
        {R"([{"id":"corvanta","order":1e300}])", defaults},
        {R"([{"id":"corvanta","order":18446744073709551615}])", defaults},
        {R"([{"id":"corvanta","size":3}])", defaults},
        {R"([{"id":7}])", defaults},
        {R"([1])", defaults},
        {R"({"id":"corvanta"})", defaults},
        {"not json", defaults},
    };
    for (const Case& c : cases) {
        // The cases share one store, so a value from the case before must not remain.
        settings.clear();
        if (c.stored) settings.setString(kHomeCardLayoutKey, QString::fromUtf8(*c.stored));
        EXPECT_EQ(loadHomeCardLayout(settings), c.expected) << c.stored.value_or("(none)");
        if (c.stored) {
            // Loading is read-only: even a rejected text, or one with dropped cards, stays as it
            // was stored.
            EXPECT_EQ(settings.getString(kHomeCardLayoutKey), QString::fromUtf8(*c.stored));
        }
    }
}

TEST_F(HomeCardsTest, StateLoadsOnceAndSavesAtOnce) {
    settings.setString(kHomeCardLayoutKey, uR"([{"id":"track_record","order":0},{"id":"old","order":1}])"_s);
    HomeCardLayoutState state(settings);
    // Until load() is called the state holds the defaults, although the settings already contain
    // another layout.
    EXPECT_EQ(state.layout(), defaultHomeCardLayout());
    QSignalSpy changed(&state, &HomeCardLayoutState::changed);

    state.load();
    const HomeCardLayout loaded = {entry(u"track_record"_s, 0), entry(u"switching_yard"_s, 1), entry(u"corvanta"_s, 2)};
    EXPECT_EQ(state.layout(), loaded);
    EXPECT_FALSE(changed.isEmpty());

    const HomeCardLayout hidden = {entry(u"corvanta"_s, 0, false, u"compact"_s), entry(u"switching_yard"_s, 1, false),
                                   entry(u"track_record"_s, 2, false, u"large"_s)};
    EXPECT_TRUE(state.saveHomeCardLayout(hidden));
    EXPECT_EQ(state.layout(), hidden);
    // The saved text spells out every field, also those equal to their default, in a fixed key
    // order and without spaces. The comparison is exact, so a change of format shows up here.
    EXPECT_EQ(settings.getString(kHomeCardLayoutKey),
              uR"([{"id":"corvanta","visible":false,"order":0,"size":"compact"},)"
              R"({"id":"switching_yard","visible":false,"order":1,"size":"standard"},)"
              R"({"id":"track_record","visible":false,"order":2,"size":"large"}])"_s);

    // Loading again after a save must not bring the earlier layout back. The fresh read below
    // shows that the settings hold the saved one as well.
    state.load();
    EXPECT_EQ(state.layout(), hidden);
    EXPECT_EQ(loadHomeCardLayout(settings), hidden);
}

TEST(HomeCardOrder, AMoveRenumbersEveryCardByItsNewPosition) {
    // The orders have gaps and a duplicate, so the new numbers 0, 1, 2 can only come from the
    // positions.
    const HomeCardLayout start = {entry(u"switching_yard"_s, 4), entry(u"corvanta"_s, 9), entry(u"track_record"_s, 9)};
    struct Case {
        int from;
        int to;
        std::vector<QString> ids;
    };
    // The target is a gap between cards, counted before the card is taken out, and runs from 0 to
    // the number of cards. Moving 0 to 2 therefore lands at position 1, and 0 to 3 at the end.
    // Moving 1 to 1 keeps the sequence but still renumbers.
    const Case cases[] = {
        {2, 0, {u"track_record"_s, u"switching_yard"_s, u"corvanta"_s}},
        {0, 3, {u"corvanta"_s, u"track_record"_s, u"switching_yard"_s}},
        {0, 2, {u"corvanta"_s, u"switching_yard"_s, u"track_record"_s}},
        {1, 1, {u"switching_yard"_s, u"corvanta"_s, u"track_record"_s}},
    };
    for (const Case& c : cases) {
        const HomeCardLayout moved = movedHomeCard(start, c.from, c.to);
        ASSERT_EQ(moved.size(), c.ids.size());
        for (std::size_t position = 0; position < moved.size(); ++position) {
            EXPECT_EQ(moved[position].id, c.ids[position]) << c.from << "->" << c.to;
            EXPECT_EQ(moved[position].order, static_cast<qint64>(position));
        }
    }
    // A source of 3 has no card and a target of 4 lies past the last gap, so both calls return the
    // layout untouched, with its old orders 4, 9, 9.
    EXPECT_EQ(movedHomeCard(start, 3, 0), start);
    EXPECT_EQ(movedHomeCard(start, 0, 4), start);
}

TEST(HomeCardOrder, TheHomeScreenShowsTheVisibleCardsByOrder) {
    // The hidden corvanta would come first with order 0 but is dropped. The two cards with order 1
    // keep their sequence in the layout, so switching_yard precedes the visible corvanta.
    const HomeCardLayout layout = {entry(u"track_record"_s, 2), entry(u"corvanta"_s, 0, false),
                                   entry(u"switching_yard"_s, 1, true, u"large"_s), entry(u"corvanta"_s, 1)};
    const HomeCardLayout shown = shownHomeCards(layout);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], entry(u"switching_yard"_s, 1, true, u"large"_s));
    EXPECT_EQ(shown[1], entry(u"corvanta"_s, 1));
    EXPECT_EQ(shown[2], entry(u"track_record"_s, 2));
}

}  // namespace
