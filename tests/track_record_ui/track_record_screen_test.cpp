/*
 * These tests open a TrackRecordScreen on the fixture's database, drive it with synthetic mouse,
 * key, menu and button input, and compare the visible texts, the row order and the shared
 * selection with what is expected. A test first stores entries with save(), whose minute offsets
 * fix the row order, and then calls open(), which builds the service and the screen and sets the
 * list pointer the mouse helpers need. Input reaches the list's viewport synchronously, so most
 * checks follow the action directly. Menus, notices, auto-scrolling and work that finishes later
 * are awaited with a time limit. The selection belongs to the fixture and not to the screen, so a
 * test can set it, read it and watch its changes from outside.
 */
#include "app/track_record/ui/track_record_screen.h"

#include "app/core/clock.h"
#include "app/db/audit_log.h"
#include "app/db/db_session.h"
#include "app/file_changes/rename_records.h"
#include "app/track_record/track_record_selection.h"
#include "app/track_record/track_record_service.h"
#include "app/track_record/ui/track_record_list.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// The screen holds references to the record, selection, audit log and settings, so all of them
// have to outlive the window. The list pointer is null until open() has run, and shownRows(),
// centreOf(), mouse(), tap() and rightClick() dereference it unchecked.
class TrackRecordScreenTest : public RenameUiTest {
protected:
    // The audit log binds to the base fixture's database, so the base set-up has to come first.
    void SetUp() override {
        RenameUiTest::SetUp();
        audit = std::make_unique<AuditLog>(*database(), clock);
    }
    // Teardown runs from user to used: the window with the screen goes before the record it refers
    // to, and the record goes before the base fixture whose database and settings it was given.
    void TearDown() override {
        window.reset();
        record.reset();
        RenameUiTest::TearDown();
    }

    // A stored entry of `changeType` for the file `name` in `folder`,
    // changed `minutes` after a fixed start.
    qint64 save(const QString& name, const QString& folder, int minutes, const QString& changeType = u"rename"_s,
                const QString& batch = {}, bool undone = false) {
        // Each entry goes from "<name>" to "new <name>" within the same folder, whatever its
        // change type, so a.mkv in /m/in has the target path /m/in/new a.mkv. No file is created
        // here; the paths exist as text in the stored entry.
        TrackRecordEntry entry;
        entry.sourceDirectory = folder;
        entry.sourcePath = folder + u"/"_s + name;
        entry.originalFileName = name;
        entry.newFileName = u"new "_s + name;
        entry.targetPath = folder + u"/new "_s + name;
        // Minutes may be negative, which places an entry before the fixed start and so lower in
        // the default newest-first order.
        entry.changedAt = start.addSecs(minutes * 60);
        entry.source = u"Switching Yard"_s;
        entry.changeType = changeType;
        // An empty batch leaves batchId unset, so the entry stands alone; entries that share a
        // batch id are shown as one group.
        if (!batch.isEmpty()) entry.batchId = batch;
        // An undone entry is reverted exactly two days after the start, at 2024-03-12 09:00,
        // whatever its own minute. The tooltip test for undone entries relies on that time.
        if (undone) entry.revertedAt = start.addDays(2);
        EXPECT_TRUE(saveTrackRecordEntry(*database(), entry).has_value());
        // The id is read after saving, because saving is what fills it in. Tests use it to name
        // rows and to set the selection.
        return entry.id;
    }

    // The service reads what is stored, then the screen opens on it.
    TrackRecordScreen* open(TrackRecordScreenFilters filters = {},
                            const std::function<void(TrackRecordScreen*)>& beforeShow = {}) {
        // Assigning a new record destroys the one before it, so a test that opens a second time
        // has to call freshWindow() first, or the old screen would be left with a dangling
        // reference.
        record = std::make_unique<TrackRecord>(database(), *settings, systemClock,
                                               dir.filePath(u"legacy-track-record.json"_s));
        bool imported = false;
        // The connection is made after the constructor has returned, so the signal has to arrive
        // through the event loop, which qWaitFor turns. The screen is built after this wait and so
        // starts with the import finished.
        QObject::connect(record.get(), &TrackRecord::importFinished, [&imported](bool) { imported = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return imported; }, 5000));
        auto* screen = new TrackRecordScreen(
            TrackRecordScreenServices{*record, selection, database(), nullptr, *audit, *settings}, filters);
        // The hook runs between construction and showing, the one moment at which a test can
        // connect to a signal that the first showing emits.
        if (beforeShow) beforeShow(screen);
        show(screen);
        // A widget reports hasFocus() only inside the active window, so the focus checks and the
        // key handling depend on this activation.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        list = find<TrackRecordList>(u"track-record-list"_s);
        return screen;
    }

    // The entry ids and batch ids of the rows, top to bottom ("g:<batch>" for a group).
    QStringList shownRows() const {
        // Object names are cut down to their ids: "track-record-entry-12" becomes "12" and
        // "track-record-group-b1" becomes "g:b1". A row with no widget built for it gives "?",
        // which toLongLong() turns into 0, so tests with long lists compare sizes instead of the
        // full list of ids.
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            QWidget* widget = list->builtRow(row);
            shown << (widget ? widget->objectName()
                                   .replace(u"track-record-entry-"_s, QString())
                                   .replace(u"track-record-group-"_s, u"g:"_s)
                             : u"?"_s);
        }
        return shown;
    }
    // Row widgets of an earlier build go at the next turn of the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The point is in viewport coordinates and changes as the list scrolls, so it has to be asked
    // for again after any scrolling.
    QPoint centreOf(int row) const { return list->visualRect(list->model()->index(row, 0)).center(); }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
        // Qt reports no button for a move and lists the held ones separately. The held state is
        // the one after the event, so a press passes the left button and a release passes none.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), button, held, modifiers);
        // The event goes straight to the viewport without hit testing, so a position outside it,
        // such as y = -5, is delivered as well, as it would be to a widget that has grabbed the
        // mouse.
        QApplication::sendEvent(list->viewport(), &event);
    }
    void tap(int row, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, centreOf(row), Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, centreOf(row), Qt::NoButton, modifiers);
    }
    // The menu has to open without blocking, since the search for it starts after sendEvent has
    // returned. Whichever visible QMenu turns up is taken, so callers close theirs before the next
    // right click. After five seconds without one the result is null, which callers have to check.
    QMenu* rightClick(int row) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(row), list->viewport()->mapToGlobal(centreOf(row)));
        QApplication::sendEvent(list->viewport(), &event);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* shown = qobject_cast<QMenu*>(top); shown && shown->isVisible()) menu = shown;
                return menu != nullptr;
            },
            5000));
        return menu;
    }
    QString text(const QString& key) const { return find<QLabel>(key)->text(); }
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand. A value the box lacks gives index -1 and fails the assertion, but
    // that leaves just this helper and the calling test goes on.
    void choose(const QString& comboKey, const QString& value) {
        auto* combo = find<QComboBox>(comboKey);
        const int index = combo->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // All stored times count from here. It is a local time, as are the dates shown on the screen
    // and picked in the date filter.
    const QDateTime start{QDate(2024, 3, 10), QTime(9, 0)};
    // The record is given the real clock while the audit log gets the manual one.
    SystemClock systemClock;
    ManualClock clock;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<TrackRecord> record;
    TrackRecordSelection selection;
    TrackRecordList* list = nullptr;
};

TEST_F(TrackRecordScreenTest, EveryFilterAndEachKeystrokeOfTheSearchEmptiesTheSelectionAndNarrowsTheCount) {
    const qint64 alpha = save(u"alpha.mkv"_s, u"/m/tv"_s, 1);
    save(u"beta.mkv"_s, u"/m/tv"_s, 2, u"move"_s);
    save(u"gamma.mkv"_s, u"/m/films"_s, 3);
    open();
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 3 of 3"_s);

    auto* search = find<QLineEdit>(u"track-record.search"_s);
    // The selection is filled again before each text, so each keystroke has to empty it by itself.
    // All three names contain "a", so the first one clears the selection although it hides no row;
    // "al" then leaves alpha.mkv alone.
    for (const QString& typed : {u"a"_s, u"al"_s}) {
        selection.replace({alpha});
        search->setText(typed);
        EXPECT_TRUE(selection.isEmpty()) << typed.toStdString();
    }
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 1 of 3"_s);
    EXPECT_EQ(shownRows(), QStringList{QString::number(alpha)});
    find<QLineEdit>(u"track-record.search"_s)->findChild<QAction*>(u"track-record-clear-search"_s)->trigger();
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 3 of 3"_s);

    selection.replace({alpha});
    choose(u"track-record-type-filter"_s, u"move"_s);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 1 of 3"_s);
    // The type goes back to "All" before the status changes, so the count of 0 comes from the
    // status alone: none of the three entries has been undone.
    choose(u"track-record-type-filter"_s, u"All"_s);
    selection.replace({alpha});
    choose(u"track-record-status"_s, u"Undone"_s);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 0 of 3"_s);
}

// A filter change forgets the row that a Shift range would start from. All four entries have the
// chosen source, so the rows stay the same and the range is the sole difference: a remembered row
// 0 would select rows 0 to 2 instead of row 2.
TEST_F(TrackRecordScreenTest, AShiftTapRightAfterAFilterChangeSelectsOnlyTheTappedRow) {
    for (int i = 0; i < 4; ++i) save(u"file %1.mkv"_s.arg(i), u"/m/tv"_s, i);
    open();
    tap(0);
    choose(u"track-record-source-filter"_s, u"Switching Yard"_s);
    tap(2, Qt::ShiftModifier);
    EXPECT_EQ(selection.ids(), QSet<qint64>{shownRows().at(2).toLongLong()});
}

TEST_F(TrackRecordScreenTest, ColumnTapsSortFlipAndStartNewColumnsInTheirOwnDirection) {
    // The names and folders are chosen so that letter case decides the order. Comparing file names
    // with case would put "C.mkv" before "a.mkv", and comparing folders without case would put
    // "/m/Zeta" last, so each wrong comparison gives a visibly different list.
    const qint64 zeta = save(u"b.mkv"_s, u"/m/Zeta"_s, 1);
    const qint64 alpha = save(u"a.mkv"_s, u"/m/alpha"_s, 2);
    const qint64 charlie = save(u"C.mkv"_s, u"/m/beta"_s, 3);
    open();
    const auto order = [](std::initializer_list<qint64> ids) {
        QStringList list;
        for (qint64 id : ids) list << QString::number(id);
        return list;
    };
    EXPECT_EQ(shownRows(), order({charlie, alpha, zeta}));  // newest first
    find<QToolButton>(u"track-record-sort-date"_s)->click();
    EXPECT_EQ(shownRows(), order({zeta, alpha, charlie}));
    find<QToolButton>(u"track-record-sort-original"_s)->click();
    EXPECT_EQ(shownRows(), order({alpha, zeta, charlie}));  // A to Z, ignoring case
    find<QToolButton>(u"track-record-sort-directory"_s)->click();
    EXPECT_EQ(shownRows(), order({zeta, alpha, charlie}));  // "/m/Zeta" before "/m/alpha"
    EXPECT_EQ(find<QToolButton>(u"track-record-sort-directory"_s)->arrowType(), Qt::UpArrow);
    EXPECT_EQ(find<QToolButton>(u"track-record-sort-date"_s)->arrowType(), Qt::NoArrow);
    // The date column was last left at oldest first. Coming back from another column starts it at
    // newest first again, with the down arrow, instead of resuming or flipping the old direction.
    find<QToolButton>(u"track-record-sort-date"_s)->click();
    EXPECT_EQ(shownRows(), order({charlie, alpha, zeta}));
    EXPECT_EQ(find<QToolButton>(u"track-record-sort-date"_s)->arrowType(), Qt::DownArrow);
}

TEST_F(TrackRecordScreenTest, ABatchShowsAsOneGroupWhoseChevronAndMenuShowAndHideItsFiles) {
    const qint64 lone = save(u"lone.mkv"_s, u"/m/a"_s, 10);
    QList<qint64> batch;
    // The three files lie at minutes 0 to 2 and the lone one at minute 10, so the group takes row
    // 1, and once unfolded it lists its newest file, batch[2], first.
    for (int i = 0; i < 3; ++i) batch << save(u"ep%1.mkv"_s.arg(i), u"/m/show"_s, i, u"rename"_s, u"b1"_s);
    open();
    EXPECT_EQ(shownRows(), (QStringList{QString::number(lone), u"g:b1"_s}));
    EXPECT_EQ(
        find<QWidget>(u"track-record-group-b1"_s)->findChild<ElidedLabel*>(u"track-record-group-title"_s)->fullText(),
        u"Renamed 3 files"_s);

    auto* chevron = find<QToolButton>(u"track-record-group-chevron-b1"_s);
    EXPECT_EQ(chevron->toolTip(), u"Show the files"_s);
    chevron->click();
    // The rebuilt rows reuse the old object names, and the old widgets wait for their deferred
    // deletion. Without this flush the lookups below could find the old chevron, and after it the
    // pointer above is dangling, so the chevron is looked up anew.
    settle();
    EXPECT_EQ(shownRows(), (QStringList{QString::number(lone), u"g:b1"_s, QString::number(batch[2]),
                                        QString::number(batch[1]), QString::number(batch[0])}));
    EXPECT_EQ(find<QToolButton>(u"track-record-group-chevron-b1"_s)->toolTip(), u"Hide the files"_s);

    QMenu* menu = rightClick(1);
    ASSERT_NE(menu, nullptr);
    QAction* toggle = menu->findChild<QAction*>(u"track-record-group-toggle"_s);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), u"Hide the files"_s);
    EXPECT_EQ(menu->findChild<QAction*>(u"track-record-group-undo"_s)->text(), u"Undo 3 renames"_s);
    toggle->trigger();
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRows().size() == 2; }, 5000));

    // A search that leaves one entry of the batch shows it as a plain row.
    find<QLineEdit>(u"track-record.search"_s)->setText(u"ep1"_s);
    EXPECT_EQ(shownRows(), QStringList{QString::number(batch[1])});
}

TEST_F(TrackRecordScreenTest, ATypeBadgeWiderThanItsColumnWrapsInsideIt) {
    save(u"a.srt"_s, u"/m/a"_s, 1, u"subtitle_replace"_s);
    save(u"b.srt"_s, u"/m/a"_s, 2, u"subtitle_generate"_s);
    save(u"c.mkv"_s, u"/m/a"_s, 3, u"fix_match"_s);
    // The two entries of this batch share one folded row, so five entries give four rows with one
    // badge each.
    for (int i = 0; i < 2; ++i) save(u"d%1.srt"_s.arg(i), u"/m/b"_s, 4 + i, u"subtitle_replace"_s, u"b1"_s);
    open();
    ASSERT_EQ(shownRows().size(), 4);
    QList<QLabel*> badges;
    for (int row = 0; row < 4; ++row) badges += list->builtRow(row)->findChildren<QLabel*>(u"track-record-badge"_s);
    ASSERT_EQ(badges.size(), 4);
    for (QLabel* badge : badges) {
        const std::string text = badge->text().toStdString();
        EXPECT_TRUE(badge->parentWidget()->rect().contains(badge->geometry())) << text;
        // The height has to cover what the wrapped text needs at the badge's actual width,
        // otherwise its last line would be cut off.
        EXPECT_GE(badge->height(), badge->heightForWidth(badge->width())) << text;
        const QRect inside = badge->contentsRect();
        // Lines break at spaces, and after the underscores of a type shown as stored.
        for (const QString& word : badge->text().split(QRegularExpression(u"[ \u200B]"_s)))
            EXPECT_LE(badge->fontMetrics().horizontalAdvance(word), inside.width()) << text;
        // A label that fits its column keeps to one line.
        if (badge->text().remove(QChar(0x200B)) == u"fix_match") {
            // The stored type carries a zero-width space after its underscore, which is removed
            // for the comparison. Staying under two line spacings proves a single line while
            // leaving room for the badge's padding.
            EXPECT_LT(badge->height(), 2 * badge->fontMetrics().lineSpacing());
        }
    }
}

TEST_F(TrackRecordScreenTest, TapsWithCtrlAndShiftAndTheCheckboxesSelectAsAFileListDoes) {
    QList<qint64> ids;  // shown newest first: ids[5] at row 0
    for (int i = 0; i < 6; ++i) ids << save(u"f%1.mkv"_s.arg(i), u"/m"_s, i);
    QList<qint64> batch;
    // The batch lies ten minutes before the start, so its group sorts below the six files and
    // takes row 6.
    for (int i = 0; i < 2; ++i) batch << save(u"b%1.mkv"_s.arg(i), u"/m/b"_s, -10 - i, u"rename"_s, u"g"_s);
    open();
    const auto idAt = [this](int row) { return shownRows().at(row).toLongLong(); };

    tap(1);
    EXPECT_EQ(selection.ids(), QSet<qint64>{idAt(1)});
    tap(3, Qt::ControlModifier);
    EXPECT_EQ(selection.ids(), (QSet<qint64>{idAt(1), idAt(3)}));
    // A Ctrl tap that deselects a row still makes it the start of the next range. That is why the
    // following tap on row 5 adds rows 1 to 5; a start left at row 3 would have given rows 3 to 5.
    tap(1, Qt::ControlModifier);
    EXPECT_EQ(selection.ids(), QSet<qint64>{idAt(3)});
    // Shift wins over Ctrl: the range from the last tapped row joins.
    tap(5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(selection.ids(), (QSet<qint64>{idAt(1), idAt(2), idAt(3), idAt(4), idAt(5)}));
    tap(0);
    EXPECT_EQ(selection.ids(), QSet<qint64>{idAt(0)});

    // The group row: a tap takes all of it, the checkbox toggles it as a whole.
    ASSERT_EQ(shownRows().at(6), u"g:g"_s);
    // The plain tap on row 0 is the start here, so the range runs over rows 0 to 6 and takes in
    // both entries of the folded group.
    tap(6, Qt::ShiftModifier);
    EXPECT_TRUE(selection.ids().contains(batch[0]) && selection.ids().contains(batch[1]));
    // This pointer is used across several selection changes, so those have to update the checkbox
    // in place and not rebuild its row.
    auto* groupCheck = find<QCheckBox>(u"track-record-group-check-g"_s);
    EXPECT_EQ(groupCheck->checkState(), Qt::Checked);
    groupCheck->click();
    EXPECT_FALSE(selection.ids().contains(batch[0]) || selection.ids().contains(batch[1]));
    EXPECT_EQ(groupCheck->checkState(), Qt::Unchecked);
    // With one of its two entries selected the group shows the partial state, and a click from
    // there completes the group instead of emptying it.
    selection.replace({batch[0]});
    EXPECT_EQ(groupCheck->checkState(), Qt::PartiallyChecked);
    groupCheck->click();
    EXPECT_EQ(selection.ids(), (QSet<qint64>{batch[0], batch[1]}));

    // An entry's checkbox adds and removes its entry only.
    auto* check = find<QCheckBox>(u"track-record-check-%1"_s.arg(idAt(2)));
    check->click();
    EXPECT_EQ(selection.ids(), (QSet<qint64>{batch[0], batch[1], idAt(2)}));
    check->click();
    EXPECT_EQ(selection.ids(), (QSet<qint64>{batch[0], batch[1]}));
    // After the checkbox clicks the keyboard focus is on the list, so its shortcuts still work.
    EXPECT_TRUE(find<QWidget>(u"track-record-list-area"_s)->hasFocus());
}

TEST_F(TrackRecordScreenTest, DraggingSelectsTheRangeFromEightPixelsOnAndBackTowardTheAnchorDeselects) {
    for (int i = 0; i < 6; ++i) save(u"f%1.mkv"_s.arg(i), u"/m"_s, i);
    open();
    // Both ends are included. The rows are read from the screen, so first and last are positions
    // from the top and not the order of saving.
    const auto idsOf = [this](int first, int last) {
        QSet<qint64> ids;
        for (int row = first; row <= last; ++row) ids.insert(shownRows().at(row).toLongLong());
        return ids;
    };
    const QPoint anchor = centreOf(1);
    mouse(QEvent::MouseButtonPress, anchor, Qt::LeftButton);
    mouse(QEvent::MouseMove, anchor + QPoint(0, 7), Qt::LeftButton);
    EXPECT_FALSE(list->isDragging());
    EXPECT_TRUE(selection.isEmpty());
    // Eight pixels below the centre is still inside row 1, so crossing the threshold starts the
    // drag with the pressed row alone in the range.
    mouse(QEvent::MouseMove, anchor + QPoint(0, 8), Qt::LeftButton);
    EXPECT_TRUE(list->isDragging());
    EXPECT_EQ(selection.ids(), idsOf(1, 1));
    mouse(QEvent::MouseMove, centreOf(4), Qt::LeftButton);
    EXPECT_EQ(selection.ids(), idsOf(1, 4));
    // The range is worked out anew from the pressed row at each move: going back from row 4 to row
    // 2 drops rows 3 and 4.
    mouse(QEvent::MouseMove, centreOf(2), Qt::LeftButton);
    EXPECT_EQ(selection.ids(), idsOf(1, 2));
    mouse(QEvent::MouseButtonRelease, centreOf(2), Qt::NoButton);
    EXPECT_FALSE(list->isDragging());
    // The release of a drag is no tap: the range stays.
    EXPECT_EQ(selection.ids(), idsOf(1, 2));
    EXPECT_TRUE(find<QWidget>(u"track-record-list-area"_s)->hasFocus());

    // With Ctrl at the press, what was selected stays.
    mouse(QEvent::MouseButtonPress, centreOf(5), Qt::LeftButton, Qt::ControlModifier);
    // The drag goes upward from row 5 to row 4 and adds both to the kept rows 1 and 2, so the
    // range works in either direction.
    mouse(QEvent::MouseMove, centreOf(4), Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, centreOf(4), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(selection.ids(), idsOf(1, 2) + idsOf(4, 5));

    // A press below the last row selects nothing however far it drags.
    selection.clear();
    // One row height below the centre of the last row is where a seventh row would have its
    // centre. The assertion makes sure that this empty spot lies inside the viewport.
    const QPoint below = centreOf(5) + QPoint(0, list->visualRect(list->model()->index(5, 0)).height());
    ASSERT_LT(below.y(), list->viewport()->height());
    mouse(QEvent::MouseButtonPress, below, Qt::LeftButton);
    mouse(QEvent::MouseMove, centreOf(0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centreOf(0), Qt::NoButton);
    EXPECT_TRUE(selection.isEmpty());
}

TEST_F(TrackRecordScreenTest, HoldingThePointerAboveTheListScrollsUpToTheTopAndKeepsTheFirstRowInTheRange) {
    for (int i = 0; i < 60; ++i) save(u"f%1.mkv"_s.arg(i), u"/m"_s, i);
    open();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(100);
    // The row is read after the bar has been moved and before the drag scrolls, because the same
    // point shows a different row afterwards.
    const int anchorRow = list->indexAt(QPoint(10, list->viewport()->height() / 2)).row();
    const QPoint anchor(10, list->viewport()->height() / 2);
    mouse(QEvent::MouseButtonPress, anchor, Qt::LeftButton);
    // A position above the viewport starts the scrolling, and no further mouse event is sent until
    // the top is reached, so the list has to extend the range on its own.
    mouse(QEvent::MouseMove, QPoint(10, -5), Qt::LeftButton);
    EXPECT_TRUE(list->isAutoScrolling());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; }, 5000));
    // The range runs from row 0 to the pressed row: a press on row 7 would give 8 entries.
    EXPECT_EQ(selection.ids().size(), anchorRow + 1);
    mouse(QEvent::MouseButtonRelease, QPoint(10, -5), Qt::NoButton);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(TrackRecordScreenTest, CtrlASelectsTheVisibleEntriesAndEscapeEmptiesTheSelection) {
    save(u"alpha.mkv"_s, u"/m"_s, 1);
    const qint64 beta = save(u"beta.mkv"_s, u"/m"_s, 2);
    save(u"undone.mkv"_s, u"/m"_s, 3, u"rename"_s, {}, true);
    open();
    // Ctrl+A should take just the rows left in view: alpha.mkv drops out by the search, and
    // undone.mkv is hidden by the default status filter as well.
    find<QLineEdit>(u"track-record.search"_s)->setText(u"beta"_s);
    auto* region = find<QWidget>(u"track-record-list-area"_s);
    region->setFocus();
    QTest::keyClick(region, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection.ids(), QSet<qint64>{beta});
    EXPECT_EQ(text(u"track-record-selected-count"_s), u"1 selected"_s);
    EXPECT_TRUE(find<QPushButton>(u"track-record-remove"_s)->isEnabled());
    QTest::keyClick(region, Qt::Key_Escape);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(find<QPushButton>(u"track-record-remove"_s)->isEnabled());
    // With nothing selected the count label is hidden rather than reading zero.
    EXPECT_FALSE(find<QLabel>(u"track-record-selected-count"_s)->isVisible());
}

TEST_F(TrackRecordScreenTest, TheEmptyListSaysWhyByTheSourceTypeAndStatusFilters) {
    open();
    EXPECT_TRUE(text(u"track-record-empty-text"_s).startsWith(u"No revision history yet."_s));
    EXPECT_FALSE(find<QPushButton>(u"track-record-select-all"_s)->isEnabled());
    EXPECT_FALSE(find<QPushButton>(u"track-record-export"_s)->isEnabled());

    // The window of the first part has to go before open() replaces the record its screen refers
    // to.
    freshWindow();
    save(u"a.mkv"_s, u"/m"_s, 1, u"rename"_s, {}, true);
    open();
    EXPECT_EQ(text(u"track-record-empty-text"_s),
              u"Nothing left to undo. One change has been undone already — choose \"Undone only\" or \"All\" above "
              u"to see it."_s);
    // The single entry is undone and would be hidden by the status in any case, but once the type
    // filter is set as well, the text blames the filters and no longer says that everything has
    // been undone.
    choose(u"track-record-type-filter"_s, u"move"_s);
    EXPECT_TRUE(text(u"track-record-empty-text"_s).startsWith(u"No entries match the current filters."_s));
}

TEST_F(TrackRecordScreenTest, TheSubtitleToolsOpenTheScreenOnTheirSourceAndType) {
    save(u"a.srt"_s, u"/m"_s, 1, u"subtitle_replace"_s);
    save(u"b.mkv"_s, u"/m"_s, 2);
    TrackRecordScreenFilters filters;
    // The count of 1 below is a.srt, which is stored as subtitle_replace. The subtitle_offset
    // choice therefore covers that type too and does not simply compare for equality.
    filters.changeType = u"subtitle_offset"_s;
    open(filters);
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 1 of 2"_s);
    EXPECT_EQ(find<QComboBox>(u"track-record-type-filter"_s)->currentData().toString(), u"subtitle_offset"_s);
}

TEST_F(TrackRecordScreenTest, TheCopyMenuPutsEachValueOnTheClipboardWithItsNotice) {
    save(u"a.mkv"_s, u"/m/in"_s, 1);
    open();
    struct Case {
        QString item;
        QString copied;
        QString notice;
    };
    // Each round opens a menu of its own, since the one before was closed. The expected values
    // follow from how save() builds the new name and the paths.
    for (const Case& c : {Case{u"original"_s, u"a.mkv"_s, u"Copied original filename"_s},
                          Case{u"new"_s, u"new a.mkv"_s, u"Copied new filename"_s},
                          Case{u"source-path"_s, u"/m/in/a.mkv"_s, u"Copied source path"_s},
                          Case{u"target-path"_s, u"/m/in/new a.mkv"_s, u"Copied target path"_s},
                          Case{u"source-directory"_s, u"/m/in"_s, u"Copied source directory"_s}}) {
        QMenu* menu = rightClick(0);
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(menu->findChild<QAction*>(u"track-record-entry-undo"_s), nullptr);
        QAction* item = menu->findChild<QAction*>(u"track-record-copy-"_s + c.item);
        ASSERT_NE(item, nullptr) << c.item.toStdString();
        item->trigger();
        menu->close();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        EXPECT_TRUE(waitForNotice(c.notice)) << c.notice.toStdString();
    }
}

TEST_F(TrackRecordScreenTest, AnUndoneEntryOffersNoUndoButKeepsItsCopyMenu) {
    save(u"a.mkv"_s, u"/m"_s, 1, u"rename"_s, {}, true);
    open();
    // The default status filter hides undone entries, so without this choice there would be no row
    // 0 to look at.
    choose(u"track-record-status"_s, u"All"_s);
    EXPECT_EQ(find<QLabel>(u"track-record-undone-%1"_s.arg(shownRows().at(0)))->toolTip(),
              u"Undone 2024-03-12 09:00"_s);
    QMenu* menu = rightClick(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(u"track-record-entry-undo"_s), nullptr);
    EXPECT_NE(menu->findChild<QAction*>(u"track-record-copy-original"_s), nullptr);
    menu->close();
}

TEST_F(TrackRecordScreenTest, TheUndoButtonNamesWhatTheSelectionWouldUndo) {
    QList<qint64> renames;
    for (int i = 0; i < 3; ++i) renames << save(u"r%1.mkv"_s.arg(i), u"/m"_s, i);
    const qint64 move = save(u"m.mkv"_s, u"/m"_s, 5, u"move"_s);
    open();
    auto* undo = find<QPushButton>(u"track-record.revert"_s);
    EXPECT_EQ(undo->text(), u"Undo"_s);
    EXPECT_FALSE(undo->isEnabled());
    selection.replace({renames[0]});
    EXPECT_EQ(undo->text(), u"Undo rename"_s);
    EXPECT_TRUE(undo->isEnabled());
    // One entry is named by its kind, but a mixed selection falls back to a neutral count on the
    // button, and the tooltip splits it up: three renames and one move make four changes.
    selection.replace({renames[0], renames[1], renames[2], move});
    EXPECT_EQ(undo->text(), u"Undo 4 changes"_s);
    EXPECT_EQ(undo->toolTip(), u"Will undo 3 renames, move 1 back"_s);
}

TEST_F(TrackRecordScreenTest, TenThousandEntriesOpenWithOnlyTheRowsInViewMade) {
    // The screen opens on an empty database and the entries are written afterwards, so this also
    // proves that an open screen follows new entries without being reopened.
    open();
    std::vector<TrackRecordEntry> many;
    for (int i = 1; i <= 10000; ++i) {
        TrackRecordEntry entry;
        entry.sourceDirectory = u"/m"_s;
        entry.originalFileName = u"f%1.mkv"_s.arg(i);
        entry.newFileName = u"g%1.mkv"_s.arg(i);
        entry.changedAt = start.addSecs(i);
        entry.source = u"Switching Yard"_s;
        entry.changeType = u"rename"_s;
        many.push_back(entry);
    }
    ASSERT_TRUE(database()->run([&](DbSession& session) {
        // One transaction covers the whole batch. Writing fills in the ids of the entries in the
        // vector, which the last check relies on.
        return session.transaction([&] { return writeTrackRecordBatchIn(session, many); });
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(u"track-record-showing"_s) == u"Showing 10000 of 10000"_s; }, 5000));
    int made = 0;
    list->forEachBuiltRow([&made](int, QWidget*) { ++made; });
    EXPECT_GT(made, 0);
    // The limit is far below the 10000 rows, so the test fails if widgets are built for rows
    // outside the view.
    EXPECT_LT(made, 40);
    // The last entry has the latest time, 10000 seconds after the start, and so has to be at the
    // top.
    EXPECT_EQ(list->builtRow(0)->objectName(), u"track-record-entry-%1"_s.arg(many.back().id));
}

TEST_F(TrackRecordScreenTest, QuestionMarkAndTheToolbarIconOpenTheShortcutReferenceAtTheTrackRecordSection) {
    TrackRecordScreen* screen = open();
    // The dialog is looked for after the key press or click has returned, so it has to open
    // without blocking. A null result is left for the caller to check.
    const auto openedReference = [screen]() -> ShortcutReferenceDialog* {
        ShortcutReferenceDialog* dialog = nullptr;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (dialog = screen->findChild<ShortcutReferenceDialog*>()) != nullptr; }, 5000));
        return dialog;
    };
    auto* region = find<QWidget>(u"track-record-list-area"_s);
    region->setFocus();
    QTest::keyClick(region, Qt::Key_Question, Qt::ShiftModifier);
    ShortcutReferenceDialog* dialog = openedReference();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->sections().empty());
    EXPECT_EQ(dialog->sections().front().title, u"Track Record"_s);
    // The first dialog is deleted before the button is tried, otherwise findChild would return it
    // again and the second half would pass without a new dialog.
    delete dialog;

    find<QToolButton>(u"track-record-shortcuts"_s)->click();
    dialog = openedReference();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->sections().front().title, u"Track Record"_s);
    EXPECT_EQ(find<QToolButton>(u"track-record-shortcuts"_s)->toolTip(), u"Keyboard shortcuts (?)"_s);
    delete dialog;
}

TEST_F(TrackRecordScreenTest, TheDateButtonsPickADayShowItAndClearAgainEmptyingTheSelectionEachTime) {
    const QDateTime base(QDate(2024, 3, 10), QTime(0, 0));
    // Converts a point in time into the minute offset save() takes. The division drops seconds,
    // which loses nothing here because the times are whole minutes; on a day of 24 hours, 23:59 is
    // minute 899 after the 09:00 start.
    const auto saveAt = [this](const QString& name, const QDateTime& at) {
        return save(name, u"/m"_s, int(start.secsTo(at) / 60));
    };
    const qint64 before = saveAt(u"before.mkv"_s, base.addSecs(-60));
    const qint64 lastMinute = saveAt(u"late.mkv"_s, base.addSecs(23 * 3600 + 59 * 60));
    saveAt(u"next-day.mkv"_s, base.addDays(1).addSecs(60));
    open();
    // The picker is modal: answer it once it is up.
    const auto pick = [](QDate day, const QString& expectedTitle) {
        // The click that follows blocks in the dialog's own event loop, so the answer has to be
        // scheduled before it. The zero timer then fires inside that loop, sets the day and closes
        // the dialog, which lets the click return.
        QTimer::singleShot(0, [day, expectedTitle] {
            auto* dialog = qobject_cast<DateFilterDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), expectedTitle);
            dialog->calendar()->setSelectedDate(day);
            dialog->accept();
        });
    };
    auto* fromButton = find<QToolButton>(u"track-record-from-button"_s);
    EXPECT_EQ(fromButton->text(), u"From"_s);
    EXPECT_EQ(fromButton->toolTip(), u"Filter from date"_s);
    EXPECT_FALSE(find<QToolButton>(u"track-record-from-clear"_s)->isVisible());

    selection.replace({before});
    pick(QDate(2024, 3, 10), u"Select start date"_s);
    fromButton->click();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(fromButton->text(), u"2024-03-10"_s);
    EXPECT_EQ(fromButton->toolTip(), u"From 2024-03-10"_s);
    EXPECT_TRUE(find<QToolButton>(u"track-record-from-clear"_s)->isVisible());
    // The start day counts from midnight: the entry one minute before it drops out, while 23:59
    // and the next day's entry stay.
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 2 of 3"_s);

    auto* toButton = find<QToolButton>(u"track-record-to-button"_s);
    EXPECT_EQ(toButton->toolTip(), u"Filter to date"_s);
    pick(QDate(2024, 3, 10), u"Select end date"_s);
    toButton->click();
    EXPECT_EQ(toButton->toolTip(), u"To 2024-03-10"_s);
    // The end day is included up to its last minute, so 23:59 stays and 00:01 of the next day
    // goes. Both filters on the same day leave one entry.
    EXPECT_EQ(shownRows(), QStringList{QString::number(lastMinute)});

    selection.replace({lastMinute});
    find<QToolButton>(u"track-record-from-clear"_s)->click();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(fromButton->text(), u"From"_s);
    // Clearing the start leaves the end date in force, so the entry from the day before returns
    // and the one from the day after stays hidden.
    EXPECT_EQ(text(u"track-record-showing"_s), u"Showing 2 of 3"_s);
}

TEST_F(TrackRecordScreenTest, CtrlZLooksOnlyAtTheVisibleEntries) {
    save(u"a.mkv"_s, u"/m"_s, 1);
    save(u"b.mkv"_s, u"/m"_s, 2, u"rename"_s, {}, true);
    open();
    // This hides a.mkv, which could still be undone, and leaves the undone b.mkv in view. A
    // shortcut that looked at all entries would find a.mkv and not give the notice.
    choose(u"track-record-status"_s, u"Undone"_s);
    auto* region = find<QWidget>(u"track-record-list-area"_s);
    region->setFocus();
    QTest::keyClick(region, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitForNotice(u"Nothing to undo"_s));
}

TEST_F(TrackRecordScreenTest, AGroupsUndoItemUndoesTheGroupWithoutAQuestion) {
    const qint64 other = save(u"other.mkv"_s, u"/m"_s, 10);
    QSet<qint64> batch;
    for (int i = 0; i < 3; ++i) batch << save(u"ep%1.mkv"_s.arg(i), u"/m/show"_s, i, u"rename"_s, u"b1"_s);
    open();
    // An entry outside the group is selected first, so the recorded changes show that the group's
    // undo replaces the selection and does not add to it.
    selection.replace({other});
    QString asked;
    QTimer answer;
    // Polls every 20 milliseconds for a modal question, notes its name and cancels it. Should one
    // appear, the test fails on the noted name instead of hanging in the dialog.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = modal->objectName();
            modal->findChild<QPushButton*>(u"track-record-question-cancel"_s)->click();
        }
    });
    answer.start(20);
    QList<QSet<qint64>> selections;
    // The timer is the connection's context object and ends with the test body, so changes to the
    // fixture's selection during teardown cannot reach the local variables captured here.
    // Connecting after the replace above keeps that first change out of the record.
    QObject::connect(&selection, &TrackRecordSelection::changed, &answer, [&] { selections << selection.ids(); });
    QMenu* menu = rightClick(1);
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(u"track-record-group-undo"_s)->trigger();
    menu->close();
    // The group becomes the selection, and the run's result clears it; nothing was asked on the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selection.isEmpty(); }, 5000));
    EXPECT_EQ(selections, (QList<QSet<qint64>>{batch, {}}));
    EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
}

TEST_F(TrackRecordScreenTest, RowsScrollingUnderAStillPointerNearTheBottomJoinTheRange) {
    for (int i = 0; i < 14; ++i) save(u"f%1.mkv"_s.arg(i), u"/m"_s, i);
    open();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    mouse(QEvent::MouseButtonPress, centreOf(0), Qt::LeftButton);
    // This point is inside the viewport, ten pixels from its lower edge, so nearness to the edge
    // is enough to start scrolling and the pointer need not leave the list.
    const QPoint nearBottom(10, list->viewport()->height() - 10);
    mouse(QEvent::MouseMove, nearBottom, Qt::LeftButton);
    EXPECT_TRUE(list->isAutoScrolling());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 10000));
    // The row is read once the bar has reached its end, as the pointer has stayed still while the
    // rows moved beneath it. With the press on row 0, the range holds this row's number plus one
    // entries.
    const int underPointer = list->indexAt(nearBottom).row();
    EXPECT_EQ(selection.ids().size(), underPointer + 1);
    EXPECT_TRUE(selection.ids().contains(shownRows().at(underPointer).toLongLong()));
    mouse(QEvent::MouseButtonRelease, nearBottom, Qt::NoButton);
}

TEST_F(TrackRecordScreenTest, TheScreenOpensWithTheKeyboardOnTheListAndSaysOnceThatItIsShown) {
    int shown = 0;
    // The signal may already come while open() waits for the window to become active, so it is
    // connected through the hook; connecting after open() could miss it.
    TrackRecordScreen* screen = open({}, [&shown](TrackRecordScreen* made) {
        QObject::connect(made, &TrackRecordScreen::firstShown, [&shown] { ++shown; });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 5000));
    EXPECT_TRUE(find<QWidget>(u"track-record-list-area"_s)->hasFocus());
    screen->hide();
    screen->show();
    // A second signal would arrive with delay, so the deferred work is run to its end before the
    // count is checked; an immediate check could pass too early.
    ASSERT_TRUE(flushDeferredWork()) << "past the frame a new first showing would follow";
    EXPECT_EQ(shown, 1);
    EXPECT_NE(find<QPushButton>(u"track-record.revert"_s), nullptr);
}

}  // namespace
}  // namespace vlx::test
