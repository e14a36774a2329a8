// The page side of a show merge on a real library: what it tells the rest of
// the program when the merge drops chosen names.
#include "app/browse/ui/tvshows/merge_shows_dialog.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class MergeShowsRunTest : public RootsScreenTest {};

TEST_F(MergeShowsRunTest, ChosenNamesTheMergeDroppedAreToldOnceThePageIsGone) {
    const auto kept = addEpisodeRows(*database, {{u"/tv/K/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s, u"auto"_s, 80}});
    const auto source = addEpisodeRows(*database, {{u"/tv/S/e2.mkv"_s, u"Source"_s, 30, std::nullopt, u"Matched"_s}});
    ASSERT_TRUE(addChosenNameRow(*database, u"show"_s, 30, std::nullopt, u"Source Pick"_s, clock.now()));

    auto* page = new QWidget;
    show(page);
    QStringList dropped;
    int told = 0;
    runShowMerge(page,
                 ShowMergeServices{database, clock,
                                   [&](const QStringList& names) {
                                       dropped = names;
                                       ++told;
                                   }},
                 {{u"Kept"_s, u"Kept"_s, kept}, {u"Source"_s, u"Source"_s, source}}, {});
    auto* dialog = page->findChild<MergeShowsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->keptKey(), u"Kept"_s);
    dialog->accept();
    // The page closes before the merge's result is in: the names still have to be laid over again.
    delete page;
    ASSERT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 5000));
    EXPECT_EQ(dropped, QStringList{u"Source Pick"_s});
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace vlx::test
