/*
 * Checks how a stored dashboard card is read: which entry it shows, under what label and title,
 * and with how many rows. Each card type has its own catalogue, and cardCatalogId takes an id from
 * the card's config or falls back to the type's default. Stored values may be missing or of the
 * wrong type, and the readers must still give a usable answer.
 */
#include "app/views/dashboard/cards/card_catalog.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

DashboardCard cardOf(const QString& type, nlohmann::ordered_json config) {
    return DashboardCard{QStringLiteral("card_1"), type, std::move(config)};
}

TEST(CardCatalog, LabelsComeFromTheCardTypesOwnCatalogue) {
    struct Case {
        const char* type;
        const char* id;
        const char* label;
    };
    // The id "resolution" has one label for charts and another for chip clouds, so a lookup needs
    // the type as well. An id the type doesn't list comes back unchanged.
    const Case cases[] = {
        {"topN", "mostRecentMovies", "Newest movies"}, {"chart", "resolution", "Resolution breakdown"},
        {"chipCloud", "resolution", "Resolutions"},    {"stat", "compliancePct", "Compliance %"},
        {"chart", "hdrFormat", "hdrFormat"},  // not in the chart's catalogue: the id itself
        {"heatmap", "resolution", "resolution"},       {"chart", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalogLabel(QString::fromUtf8(c.type), QString::fromUtf8(c.id)), QString::fromUtf8(c.label))
            << c.type << " " << c.id;
    }
    EXPECT_TRUE(cardCatalog(QStringLiteral("heatmap")).empty());
    EXPECT_TRUE(cardCatalog(QStringLiteral("Stat")).empty());
    EXPECT_EQ(cardCatalog(QStringLiteral("chipCloud")).front().id, QStringLiteral("resolution"));
}

TEST(CardCatalog, MissingOrForeignConfigValuesFallBackToTheTypesDefault) {
    using json = nlohmann::ordered_json;
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("stat"), json::object())), QStringLiteral("totalFiles"));
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("topN"), json::object())), QStringLiteral("largestFiles"));
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("chart"), json::object())), QStringLiteral("resolution"));
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("chipCloud"), {{"source", 3}})), QStringLiteral("resolution"));
    // A stat card reads "statKind", not "source".
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("stat"), {{"source", "totalSize"}})), QStringLiteral("totalFiles"));
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("stat"), {{"statKind", "totalSize"}})), QStringLiteral("totalSize"));
    // A text value is kept even when no catalogue lists it; only a missing or non-text value leads
    // to the default.
    EXPECT_EQ(cardCatalogId(cardOf(QStringLiteral("chart"), {{"source", "nonsense"}})), QStringLiteral("nonsense"));

    EXPECT_EQ(customCardTitle(cardOf(QStringLiteral("stat"), {{"title", "Library"}})), QStringLiteral("Library"));
    EXPECT_EQ(customCardTitle(cardOf(QStringLiteral("stat"), {{"title", 42}})), QString());
    EXPECT_EQ(customCardTitle(cardOf(QStringLiteral("stat"), json::object())), QString());
}

TEST(CardCatalog, TopListRowCountIsCutClampedAndSafeForAnyStoredNumber) {
    using json = nlohmann::ordered_json;
    struct Case {
        json n;
        int rows;
    };
    // Numbers are cut to whole ones and held between 1 and 20, so -0.5 becomes 0 and then 1.
    // Anything that isn't a number gives 5, including "7" in quotes. The huge values don't fit an
    // int and must be limited before conversion. The smallest 64-bit value is written as a
    // subtraction because its digits alone overflow the literal.
    const Case cases[] = {
        {json(7.9), 7},
        {json(0), 1},
        {json(50), 20},
        {json(12), 12},
        {json(1e300), 20},
        {json(-1e300), 1},
        {json(-0.5), 1},
        {json(20.99), 20},
        {json("7"), 5},
        {json(true), 5},
        {json(nullptr), 5},
        {json::array({3}), 5},
        {json(18446744073709551615ULL), 20},
        {json(-9223372036854775807LL - 1), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(topListRowCount(cardOf(QStringLiteral("topN"), {{"n", c.n}})), c.rows) << c.n.dump();
    }
    EXPECT_EQ(topListRowCount(cardOf(QStringLiteral("topN"), json::object())), 5);
}

}  // namespace
}  // namespace vlx
