/*
 * Drives the conversion overview with made-up estimates and reaches its rows, cards and boxes by
 * object name and by their "filePath" property. Clicks and text go in through those children; the
 * effects come back through the caller's ConversionFilter, the callbacks, and the rows and labels
 * found afterwards. One test scrolls a long list inside a ScrollPane, which needs a running event
 * loop because rows are built on demand. The photo test also fills two shared hooks before it
 * builds the overview, and clears them at its end.
 */
#include "app/media/ui/transcode/library_conversion_overview.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

// Builds an estimate for a file of 4000 bytes: with worth it saves 2000 and leaves 2000, without
// it saves 10 and leaves 3990. The target is computed from the other two sizes so that the three
// agree. The kind is a parameter, so the photo test uses this for pictures too.
TranscodeEstimate video(const QString& name, const QString& kind, bool worth) {
    TranscodeEstimate e;
    e.filePath = u"/m/"_s + name;
    e.fileName = name;
    e.kind = kind;
    e.currentSizeBytes = 4000;
    e.estimatedSavingsBytes = worth ? 2000 : 10;
    e.estimatedTargetSizeBytes = e.currentSizeBytes - e.estimatedSavingsBytes;
    e.notWorthwhile = !worth;
    e.recommendedProfileName = u"Space Saver"_s;
    e.recommendedTargetCodec = u"hevc"_s;
    return e;
}

// Reads the paths from the row widgets that exist at this moment, so a row not built yet is
// missing. The result is sorted, which makes it independent of the order on screen and no proof of
// that order.
QStringList shownFiles(const QWidget& overview) {
    QStringList files;
    for (const QWidget* row : overview.findChildren<QWidget*>(u"conversion-candidate"_s)) {
        // A widget without the property yields an invalid QVariant, which counts as null, so it is
        // passed over instead of adding an empty path.
        if (!row->property("filePath").isNull()) files << row->property("filePath").toString();
    }
    files.sort();
    return files;
}

TEST(LibraryConversionOverview, CardsFilterRowsAndRowsOfferTheirAction) {
    const std::vector<TranscodeEstimate> candidates{video(u"Film.mkv"_s, u"movie"_s, true),
                                                    video(u"Small.mkv"_s, u"movie"_s, false),
                                                    video(u"Episode.mkv"_s, u"tv"_s, true)};
    // The overview writes the chosen kind and name back into this object, so it is declared first
    // and outlives the widget.
    ConversionFilter filter;
    QStringList converted;
    LibraryConversionOverview overview(
        candidates, filter, false, [&](const TranscodeEstimate& e) { converted << e.fileName; },
        [](const QString& path) {
            // A text here replaces the row's convert button with a disabled state button; nullopt
            // leaves the convert button in place.
            return path.endsWith(u"Episode.mkv"_s) ? std::optional(u"Queued"_s) : std::nullopt;
        });
    // Small.mkv saves just 10 of its 4000 bytes and is marked notWorthwhile, so the default filter
    // leaves it out.
    EXPECT_EQ(shownFiles(overview), (QStringList{u"/m/Episode.mkv"_s, u"/m/Film.mkv"_s}));

    // A queued file shows its state in place of "Transcode"; the other starts the dialog.
    const QList<QPushButton*> states = overview.findChildren<QPushButton*>(u"conversion-candidate-state"_s);
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.front()->text(), u"Queued"_s);
    EXPECT_FALSE(states.front()->isEnabled());
    const QList<QPushButton*> starts = overview.findChildren<QPushButton*>(u"conversion-candidate-convert"_s);
    ASSERT_EQ(starts.size(), 1);
    starts.front()->click();
    EXPECT_EQ(converted, QStringList{u"Film.mkv"_s});

    // The TV card filters by its kind; clicking it again clears the filter.
    overview.findChild<QPushButton*>(u"conversion-kind-tv"_s)->click();
    EXPECT_EQ(filter.kind, u"tv"_s);
    // The button is looked up again so that no pointer is kept across the first click. Clearing
    // puts the optional back to nullopt, not to an empty string.
    overview.findChild<QPushButton*>(u"conversion-kind-tv"_s)->click();
    EXPECT_EQ(filter.kind, std::nullopt);

    // The blanks around the text are trimmed before it reaches the filter, and the rows follow at
    // once, without a run of the event loop.
    overview.findChild<QLineEdit*>(u"conversion-name-filter"_s)->setText(u"  nothing "_s);
    EXPECT_EQ(filter.name, u"nothing"_s);
    bool saysNoMatch = false;
    for (const QLabel* label : overview.findChildren<QLabel*>()) {
        saysNoMatch = saysNoMatch || label->text() == u"No files match \"nothing\"."_s;
    }
    EXPECT_TRUE(saysNoMatch);
    EXPECT_NE(overview.findChild<QWidget*>(u"conversion-empty-done"_s), nullptr);
    // While the library is still being checked, the row waits on it.
    overview.showCandidates(candidates, true, {});
    // The name filter still holds "nothing", so the same candidates give an empty list again; the
    // flag decides which empty state is shown.
    EXPECT_NE(overview.findChild<QWidget*>(u"conversion-empty-checking"_s), nullptr);
}

// Thousands of files are one list: rows are built as the view nears them,
// and scrolling reaches the last of them.
TEST(LibraryConversionOverview, EveryFileIsReachedByScrollingAndRowsAreBuiltAsTheViewNearsThem) {
    std::vector<TranscodeEstimate> candidates;
    // The number is padded to three digits, F000 to F499, so that text order equals number order
    // and F499 sorts last.
    for (int i = 0; i < 500; ++i) candidates.push_back(video(u"F%1.mkv"_s.arg(i, 3, 10, QChar(u'0')), u"movie"_s, true));
    ConversionFilter filter;
    filter.sort = ConversionSort::name;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* overview =
        new LibraryConversionOverview(candidates, filter, false, [](const TranscodeEstimate&) {}, {}, body);
    column->addWidget(overview);
    ScrollPane pane(body);
    pane.resize(700, 500);
    pane.show();
    // Lets pending show and layout events run before the rows are counted. How many are built
    // depends on the view, so the count is merely bounded.
    QCoreApplication::processEvents();
    const qsizetype first = shownFiles(*overview).size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 500) << "rows far below the view are not built yet";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The maximum is read anew on each poll, so a range that grows while rows are added is
            // still followed to its end. qWaitFor runs the event loop between polls.
            pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
            return shownFiles(*overview).size() == 500;
        },
        20000));
    EXPECT_EQ(shownFiles(*overview).back(), u"/m/F499.mkv"_s);
}

// Uses isHidden() because the overview is not shown in the test that calls this: isVisible() would
// then be false for each label. A label inside a hidden parent still counts as showing its text.
bool showsText(const QWidget& overview, const QString& text) {
    for (const QLabel* label : overview.findChildren<QLabel*>()) {
        if (label->text() == text && !label->isHidden()) return true;
    }
    return false;
}

TEST(LibraryConversionOverview, ThePhotoBarTicksTheShownPhotosAndConvertsThem) {
    std::vector<TranscodeEstimate> candidates{video(u"a.jpg"_s, u"photo"_s, true), video(u"b.jpg"_s, u"photo"_s, true),
                                              video(u"raw.cr2"_s, u"photo"_s, true),
                                              video(u"Film.mkv"_s, u"movie"_s, true)};
    std::vector<QStringList> converted;
    // Filled before the overview is built, because the refusal is checked on the rows as they are
    // first made.
    photoUnconvertibleHook().fill([](const TranscodeEstimate& e) {
        return e.fileName == u"raw.cr2"_s ? std::optional(u"RAW photos cannot be converted here."_s) : std::nullopt;
    });
    convertPhotosHook().fill([&](QWidget*, const std::vector<TranscodeEstimate>& rows) {
        QStringList names;
        for (const TranscodeEstimate& e : rows) names << e.fileName;
        converted.push_back(names);
    });
    ConversionFilter filter;
    LibraryConversionOverview overview(candidates, filter, false, [](const TranscodeEstimate&) {}, {});
    auto* all = overview.findChild<QCheckBox*>(u"conversion-photo-select-all"_s);
    auto* convert = overview.findChild<QPushButton*>(u"conversion-photos-convert"_s);
    ASSERT_TRUE(all && convert);
    EXPECT_EQ(all->text(), u"Select photos to convert"_s);
    EXPECT_EQ(convert->text(), u"Convert photos…"_s);
    EXPECT_FALSE(convert->isEnabled());
    EXPECT_TRUE(showsText(overview, kPhotoSelectionHint));
    // The photo that cannot be converted says why in place of its recommendation.
    EXPECT_TRUE(showsText(overview, u"RAW photos cannot be converted here."_s));

    QList<QCheckBox*> ticks = overview.findChildren<QCheckBox*>(u"conversion-candidate-photo-check"_s);
    ASSERT_EQ(ticks.size(), 3);
    // Finds a box by its row's path and dereferences the result directly, so the name must be one
    // of the three photos. The pointers are reused after later clicks, which relies on ticking not
    // rebuilding the rows.
    const auto tickOf = [&](const QString& name) {
        return *std::find_if(ticks.begin(), ticks.end(),
                             [&](QCheckBox* tick) { return tick->property("filePath").toString() == u"/m/"_s + name; });
    };
    EXPECT_FALSE(tickOf(u"raw.cr2"_s)->isEnabled());
    tickOf(u"b.jpg"_s)->click();
    // The total counts raw.cr2 although its box is disabled, but not the movie: 3, not 4.
    EXPECT_EQ(all->text(), u"1 of 3 photos selected"_s);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(convert->text(), u"Convert 1 photo…"_s);
    EXPECT_FALSE(showsText(overview, kPhotoSelectionHint));

    // From the partial state a click ticks what is still missing: a.jpg joins b.jpg, raw.cr2 stays
    // out, and 2 of 3 are selected.
    all->click();
    EXPECT_EQ(all->text(), u"2 of 3 photos selected"_s);
    EXPECT_TRUE(tickOf(u"a.jpg"_s)->isChecked());
    convert->click();
    ASSERT_EQ(converted.size(), 1u);
    // The rows arrive in list order, although b.jpg was ticked first.
    EXPECT_EQ(converted.front(), (QStringList{u"a.jpg"_s, u"b.jpg"_s}));
    // Every photo that can be ticked is: the box clears them all.
    all->click();
    EXPECT_EQ(all->text(), u"Select photos to convert"_s);
    EXPECT_FALSE(tickOf(u"a.jpg"_s)->isChecked());

    // Each kind's card is drawn in its own colour.
    auto* tv = overview.findChild<QPushButton*>(u"conversion-kind-tv"_s);
    EXPECT_TRUE(tv->styleSheet().contains(conversionKindColour(u"tv"_s, paletteOf(tv)).name()));
    EXPECT_NE(conversionKindColour(u"tv"_s, paletteOf(tv)), conversionKindColour(u"photo"_s, paletteOf(tv)));
    // This hook's lambda refers to the local list of converted names, so it must not stay filled
    // after the test.
    convertPhotosHook().clear();
    photoUnconvertibleHook().clear();
}

}  // namespace
}  // namespace vlx
