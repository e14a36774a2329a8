// The Organise dialog over a real folder of episodes and the real library:
// it shows the plan of the chosen layout, closes on "Move" and the run moves
// the files in the background with the library rows following, telling its
// start and its end in notices, and takes the user's ignore and destination
// choices.
#include "app/yard/ui/organise/organise_dialog.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/naming/chosen_names.h"
#include "app/yard/organise/organise_choices_store.h"
#include "app/yard/ui/organise/organise_entry.h"
#include "app/yard/ui/organise/organise_plan_list_view.h"

#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>


namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A throwaway TV library, on disk and in the database, is the ground for these tests, which reach
// the dialog in two ways: through organiseItems with library selections, or by constructing it
// with ready-made items when a test needs its own folder picker or film details. Plans arrive
// asynchronously, so a test polls until checking() is false before it reads labels. Moves outlive
// the dialog, so their results are read only after the closing notice.
class OrganiseDialogTest : public test::RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        lib = dir.filePath(u"TV"_s);
        // The store's folder sits beside the library root, not under it, so what it saves never
        // lies among the files being organised.
        store = std::make_unique<OrganiseChoicesStore>(dir.filePath(u"appdata"_s), clock);
        LibraryRoot root;
        root.path = lib;
        root.type = StoredRootKind::fromText(u"TV"_s);
        // The root has to be stored before a selection is opened: with no root for its kind,
        // organiseItems gives a notice instead of a dialog.
        ASSERT_TRUE(saveLibraryRoot(*database(), root));
        show(new QWidget);
    }

    // A library episode of Fargo's first season lying flat in the root.
    OrganiseSelectionItem episode(int number) {
        // The number is padded to two digits, so 1 gives "Fargo S01E01.mkv".
        const QString name = u"Fargo S01E%1.mkv"_s.arg(number, 2, 10, QChar(u'0'));
        LibraryEpisode row;
        row.filePath = test::writeFile(lib, name, name.toUtf8());
        row.fileName = name;
        row.extension = u"mkv"_s;
        row.showName = u"Fargo"_s;
        row.season = 1;
        row.episode = number;
        // Saved before the selection is made, because storedPath later finds the row by the
        // selection's id. EXPECT is used since ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(saveLibraryEpisode(*database(), row));
        return organiseSelectionOf(row);
    }
    // Numbering starts at 1, so selection[0] is S01E01 and selection[1] is S01E02.
    QList<OrganiseSelectionItem> episodes(int count) {
        QList<OrganiseSelectionItem> made;
        for (int number = 1; number <= count; ++number) made << episode(number);
        return made;
    }

    // Looks the dialog up afresh on each poll, as it may not exist yet when organiseItems returns.
    // On a timeout the result is null even if a dialog was found but is still checking, so callers
    // must assert before using it.
    OrganiseDialog* openThroughEntry(const QList<OrganiseSelectionItem>& selection) {
        organiseItems(window.get(), {database(), *store, {}}, selection);
        OrganiseDialog* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = window->findChild<OrganiseDialog*>();
                return dialog != nullptr && dialog->isVisible() && !dialog->checking();
            },
            5000);
        EXPECT_TRUE(shown);
        return shown ? dialog : nullptr;
    }

    // A missing child records a failure and comes back as null, leaving the caller to decide
    // whether the test can go on.
    template <class T>
    static T* in(QWidget* dialog, const QString& name) {
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QString textOf(QWidget* dialog, const QString& name) {
        auto* label = in<QLabel>(dialog, name);
        return label ? label->text() : QString();
    }

    // Reads the table anew on each call. A failed query and an unknown id both give nullopt, which
    // equals no path, so a comparison fails in either case.
    std::optional<QString> storedPath(qint64 id) {
        const auto rows = database()->run([](DbSession& session) {
            return session.select<LibraryEpisodes>(QByteArrayLiteral("SELECT * FROM library_episodes"));
        });
        if (!rows) return std::nullopt;
        for (const LibraryEpisode& row : *rows) {
            if (row.id == id) return row.filePath;
        }
        return std::nullopt;
    }

    // Declared before the store that is built with it, so it is destroyed after the store.
    test::ManualClock clock;
    std::unique_ptr<OrganiseChoicesStore> store;
    QString lib;
};

TEST_F(OrganiseDialogTest, ShowsThePlanAndMoveTakesTheFilesIntoShowAndSeasonFolders) {
    const QList<OrganiseSelectionItem> selection = episodes(2);
    // The subtitle is not in the selection and no count includes it: title, status and button all
    // say 2, yet three files end up in the season folder.
    test::writeFile(lib, u"Fargo S01E01.srt"_s, "1\n");
    OrganiseDialog* dialog = openThroughEntry(selection);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Organize 2 files"_s);
    EXPECT_EQ(dialog->layout(), OrganiseLayout::ShowSeason);
    EXPECT_EQ(textOf(dialog, u"organize-status"_s), u"2 files will move."_s);
    EXPECT_EQ(textOf(dialog, u"organize-list-summary"_s), u"Showing all 2"_s);
    auto* apply = in<QPushButton>(dialog, u"organize-apply"_s);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text(), u"Move 2 files"_s);
    EXPECT_EQ(apply->toolTip(), u"Start moving; progress is under Processing."_s);
    // Episodes have no use for the layouts that take films out of their folders.
    EXPECT_FALSE(in<QRadioButton>(dialog, u"organize-layout-noFolders"_s)->isEnabled());

    // The click leads to the dialog's destruction, so the raw pointers to it and its button are
    // dead afterwards; QPointer turns null by itself and can be polled.
    const QPointer<OrganiseDialog> open(dialog);
    apply->click();
    // The dialog closes at once; the run says it started, and then what it did.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 5000));
    ASSERT_TRUE(waitForNotice(u"Moving 2 files"_s));
    // The checks on disk and in the database depend on this wait, since the start notice alone
    // does not mean any file has moved.
    ASSERT_TRUE(waitForNotice(u"Moved 2 files"_s));
    const QString season = lib + u"/Fargo/Season 01/"_s;
    EXPECT_TRUE(QFileInfo::exists(season + u"Fargo S01E01.mkv"_s));
    EXPECT_TRUE(QFileInfo::exists(season + u"Fargo S01E02.mkv"_s));
    EXPECT_TRUE(QFileInfo::exists(season + u"Fargo S01E01.srt"_s));
    EXPECT_FALSE(QFileInfo::exists(selection[0].path));
    EXPECT_EQ(storedPath(selection[1].id), season + u"Fargo S01E02.mkv"_s);
}

TEST_F(OrganiseDialogTest, IgnoringARowTakesItOutOfTheListAndTheStoreKeepsIt) {
    const QList<OrganiseSelectionItem> selection = episodes(2);
    OrganiseDialog* dialog = openThroughEntry(selection);
    ASSERT_NE(dialog, nullptr);
    // The null name makes findChild match on the type alone.
    auto* list = in<OrganisePlanListView>(dialog, {});
    ASSERT_NE(list, nullptr);
    auto* ignoredBox = in<QCheckBox>(dialog, u"organize-show-ignored"_s);
    EXPECT_FALSE(ignoredBox->isVisible());

    QMenu* menu = list->openRowMenu(0, dialog->mapToGlobal(QPoint(10, 10)));
    ASSERT_NE(menu, nullptr);
    QAction* ignore = menu->findChild<QAction*>(u"organize-row-ignore"_s);
    ASSERT_NE(ignore, nullptr);
    EXPECT_EQ(ignore->text(), u"Ignore this file in Organize"_s);
    ignore->trigger();

    // Waits for the new summary as well as for checking() to end, because checking() could still
    // be false from the first plan.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dialog->checking() && textOf(dialog, u"organize-list-summary"_s) == u"Showing all 1"_s; }, 5000));
    EXPECT_EQ(textOf(dialog, u"organize-status"_s), u"1 file will move; 1 skipped (1 you ignored)."_s);
    EXPECT_TRUE(ignoredBox->isVisible());
    EXPECT_EQ(ignoredBox->text(), u"Show the 1 ignored"_s);
    // Ignored files are stored under organisePathKey of the path, so a lookup with the bare path
    // could miss.
    EXPECT_TRUE(store->load().ignored.contains(organisePathKey(selection[0].path)));

    // No wait follows: the ignored row is already in the plan, and the box only changes what the
    // list shows.
    ignoredBox->click();
    EXPECT_EQ(textOf(dialog, u"organize-list-summary"_s), u"Showing all 2"_s);
    // The menu is opened again for its new wording; the action keeps its object name and now
    // undoes the ignore.
    QMenu* again = list->openRowMenu(0, dialog->mapToGlobal(QPoint(10, 10)));
    ASSERT_NE(again, nullptr);
    QAction* showAgain = again->findChild<QAction*>(u"organize-row-ignore"_s);
    ASSERT_NE(showAgain, nullptr);
    EXPECT_EQ(showAgain->text(), u"Show this suggestion again"_s);
    showAgain->trigger();
    // Polls the status, not the summary, which already reads "Showing all 2" before the trigger
    // and would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dialog->checking() && textOf(dialog, u"organize-status"_s) == u"2 files will move."_s; }, 5000));
    EXPECT_TRUE(store->load().ignored.isEmpty());
}

TEST_F(OrganiseDialogTest, ANarrowListCutsFileNamesInTheMiddleSoAVideoAndItsSubtitleDiffer) {
    const QString stem = u"Harbour.Lights.S01E01.The.Keeper.of.the.Northern.Light.1080p.WEB-DL"_s;
    OrganisePlan plan;
    // Both names share the long stem and differ only at the end, so cutting them on the right
    // would make the two rows look the same. The plan is filled by hand and no files are written.
    for (const QString& extension : {u".mkv"_s, u".en.srt"_s}) {
        OrganisePlanRow row;
        row.item.path = lib + u'/' + stem + extension;
        row.item.fileName = stem + extension;
        row.targetPath = lib + u"/Harbour Lights/Season 01/"_s + stem + extension;
        plan.rows << row;
    }
    auto* list = new OrganisePlanListView([](const QString& folder) { return folder; }, {}, window.get());
    list->setPlan(plan);
    window->resize(520, 400);
    list->resize(520, 400);
    list->show();
    QStringList shown;
    // The cut is made in the label's own text and depends on the laid-out width, so this waits
    // until both labels contain the ellipsis.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown.clear();
            for (QLabel* file : list->findChildren<QLabel*>(u"organize-row-file"_s)) shown << file->text();
            return shown.size() == 2 && shown.filter(u"…"_s).size() == 2;
        },
        5000))
        << shown.join(u'|').toStdString();
    QStringList ends;
    for (const QString& text : shown) {
        EXPECT_TRUE(text.startsWith(u"Harbour"_s)) << text.toStdString();
        // A text with neither ending goes in whole, so the final comparison fails and prints it.
        ends << (text.endsWith(u".mkv"_s) ? u"mkv"_s : text.endsWith(u".en.srt"_s) ? u"en.srt"_s : text);
    }
    ends.sort();
    EXPECT_EQ(ends, (QStringList{u"en.srt"_s, u"mkv"_s}));
}

TEST_F(OrganiseDialogTest, AFolderOutsideTheLibraryIsRefusedAndThePlanStays) {
    const QList<OrganiseSelectionItem> selection = episodes(1);
    // Built directly rather than through the entry, so that a lambda can stand in for the folder
    // picker and answer at once.
    QList<OrganiseItem> items{makeOrganiseItem(selection[0], {}, ChosenNames{})};
    const QString outside = dir.filePath(u"Elsewhere"_s);
    auto* dialog = new OrganiseDialog(
        {items,
         OrganiseRootPaths({lib}, items.first().path),
         *store,
         [outside](QWidget*, const QString&, const QString&) { return std::optional<QString>(outside); }},
        window.get());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->checking(); }, 5000));
    const QString before = textOf(dialog, u"organize-status"_s);

    // The refusal comes within the click. The unchanged status and checking() staying false show
    // that no new plan was begun.
    in<QPushButton>(dialog, u"organize-choose-folder"_s)->click();
    EXPECT_EQ(textOf(dialog, u"organize-destination-error"_s),
              outside + u" is not inside one of your library folders for TV shows, so nothing can move there."_s);
    EXPECT_FALSE(dialog->checking());
    EXPECT_EQ(textOf(dialog, u"organize-status"_s), before);
}

TEST_F(OrganiseDialogTest, FilmsOpenFlatWhereTheyLiveAndOnlyTheLastOfTwoQuickLayoutChangesIsShown) {
    const auto film = [&](const QString& relative, const QString& title) {
        OrganiseItem item;
        item.kind = OrganiseKind::Movie;
        item.path = test::writeFile(lib, relative, "x");
        item.title = title;
        item.year = u"1995"_s;
        item.genre = u"Crime"_s;
        return item;
    };
    const QList<OrganiseItem> items{film(u"Films/Heat (1995)/Heat.mkv"_s, u"Heat"_s),
                                    film(u"Films/Casino (1995)/Casino.mkv"_s, u"Casino"_s)};
    // The root list is handed over directly, so it does not matter here that SetUp stored this
    // folder as a TV root.
    auto* dialog =
        new OrganiseDialog({items, OrganiseRootPaths({lib}, items.first().path), *store, {}}, window.get());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->checking(); }, 5000));
    EXPECT_EQ(dialog->layout(), OrganiseLayout::Flat);
    EXPECT_FALSE(in<QRadioButton>(dialog, u"organize-layout-showSeason"_s)->isEnabled());
    // For Films/Heat (1995)/Heat.mkv the destination is Films, the folder above the film's own.
    // Flat keeps each film in its own folder there, so nothing has to move.
    EXPECT_EQ(in<QComboBox>(dialog, u"organize-destination"_s)->currentText(),
              u"Where it already lives: "_s + lib + u"/Films"_s);
    EXPECT_EQ(textOf(dialog, u"organize-nothing-reason"_s), u"Every file is already where this layout puts it."_s);

    // No events are processed between the two clicks, so the second change is made before an
    // answer to the first can be delivered.
    in<QRadioButton>(dialog, u"organize-layout-genre"_s)->click();
    in<QRadioButton>(dialog, u"organize-layout-year"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->checking(); }, 5000));
    // The plans are worked out on the shared pool: once it is idle, a late
    // answer for the first change has landed.
    ASSERT_TRUE(test::waitForSharedPoolWork());
    ASSERT_TRUE(dialog->plan().has_value());
    EXPECT_EQ(dialog->plan()->layout, OrganiseLayout::Year);
    // Destination Films, then the year 1995, then the film's folder and file name.
    EXPECT_EQ(dialog->plan()->rows.first().targetPath, lib + u"/Films/1995/Heat (1995)/Heat.mkv"_s);
    EXPECT_EQ(textOf(dialog, u"organize-status"_s), u"2 files will move."_s);
}

TEST_F(OrganiseDialogTest, WithoutALibraryFolderOfTheKindANoticeSaysSoAndNoDialogOpens) {
    OrganiseSelectionItem film;
    film.kind = OrganiseKind::Movie;
    film.path = test::writeFile(lib, u"Heat.mkv"_s, "x");
    // The file lies inside lib, but that root is stored for TV and the item is a movie, so no root
    // fits.
    organiseItems(window.get(), {database(), *store, {}}, {film});
    ASSERT_TRUE(waitForNotice(u"No library folder takes movies"_s));
    // Checked only after the notice: before it, a missing dialog could simply mean that the entry
    // had not decided yet.
    EXPECT_EQ(window->findChild<OrganiseDialog*>(), nullptr);
}

}  // namespace
}  // namespace vlx
