// The Missing files tab over a real encrypted library and real files: what
// it lists and says, entries on an unplugged drive left out with a warning,
// removing one, a selection or all (rows only) with the rescan and notice
// after it, and the remove buttons held while a removal runs.
#include "app/browse/ui/missing/missing_entries_view.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/db/audit_log.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <mutex>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class MissingEntriesViewTest : public ScreenPiecesTest {
protected:
    void TearDown() override {
        window.reset();
        releaseHeld();
        background.close();
        audit.reset();
        ScreenPiecesTest::TearDown();
    }

    void exec(const QString& sql) {
        const auto done = database()->run([&](DbSession& session) { return session.execute(sql.toUtf8()); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
    QString media() const { return dir.filePath(u"media"_s); }
    // A missing film row F<id>.mkv under `folder`.
    void missingFilm(int id, const QString& folder) {
        exec(
            u"INSERT INTO library_movies (id, file_path, file_name, extension, is_missing) "
            u"VALUES (%1, '%2/F%1.mkv', 'F%1.mkv', 'mkv', 1)"_s.arg(id)
                .arg(folder));
    }
    qint64 filmRows() {
        auto value = database()->run(
            [](DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM library_movies"); });
        return value && *value ? std::get<qint64>(**value) : -1;
    }

    MissingEntriesView* openView() {
        audit = std::make_unique<AuditLog>(*database(), clock);
        MissingEntriesViewServices services{
            *database(),
            storage,
            *audit,
            [this](std::function<void(std::stop_token)> work) {
                std::lock_guard lock(heldMutex);
                if (holdWork) {
                    held.push_back(std::move(work));
                    return;
                }
                background.runner()(std::move(work));
            },
            [this](QWidget*, const QString& title, const QString& body, const QString& confirmLabel) {
                asked << title + u'|' + body + u'|' + confirmLabel;
                return answer;
            },
        };
        auto* view = new MissingEntriesView(services);
        show(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, 5000));
        return view;
    }
    void releaseHeld() {
        std::lock_guard lock(heldMutex);
        holdWork = false;
        for (auto& work : held) background.runner()(std::move(work));
        held.clear();
    }
    template <class T>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    QString label(const QString& name) const {
        auto* found = find<QLabel>(name);
        return found != nullptr ? found->text() : u"<none>"_s;
    }
    QAbstractButton* barButton(const QString& key) const {
        for (QAbstractButton* button : find<SelectionBar>(u"missing-selection-bar"_s)->actionButtons()) {
            if (button->objectName() == key) return button;
        }
        return nullptr;
    }

    KnownProblemStorageHealth storage;
    std::unique_ptr<AuditLog> audit;
    QStringList asked;
    bool answer = true;
    std::mutex heldMutex;
    bool holdWork = false;
    std::deque<std::function<void(std::stop_token)>> held;
};

TEST_F(MissingEntriesViewTest, ListsReachableEntriesAndWarnsAboutTheOnesOnAnUnpluggedDrive) {
    const QString usb = dir.filePath(u"usb"_s);
    storage.setProblems({{usb, u"Drive not connected"_s, u"Plug it in."_s}});
    missingFilm(1, media());
    missingFilm(2, usb);
    exec(
        u"INSERT INTO library_episodes (id, file_path, file_name, extension, show_name, is_missing) "
        u"VALUES (3, '%1/E.mkv', 'E.mkv', 'mkv', 'Show', 1)"_s.arg(media()));
    MissingEntriesView* view = openView();

    EXPECT_EQ(label(u"missing-headline"_s), u"2 library entries point at a file that is missing from disk."_s);
    ASSERT_EQ(view->entries().size(), 2u);
    EXPECT_EQ(view->entries()[0].key(), u"episode:3"_s);
    EXPECT_EQ(view->entries()[1].key(), u"movie:1"_s);
    EXPECT_EQ(find<QWidget>(u"missing-row-movie:2"_s), nullptr);
    EXPECT_TRUE(find<QWidget>(u"missing-unlisted-bar"_s)->isVisibleTo(window.get()));
    EXPECT_EQ(label(u"missing-unlisted-text"_s),
              u"1 entry in %1 was not listed because drive not connected. VLX can't tell whether they are really "
              u"gone until their folder is back, so they stay off this list until then."_s.arg(usb));
}

TEST_F(MissingEntriesViewTest, ALibraryThatCannotBeReadIsNotShownAsHavingNothingMissing) {
    exec(u"DROP TABLE library_episodes"_s);
    openView();
    EXPECT_TRUE(label(u"missing-headline"_s)
                    .startsWith(u"The library could not be read, so missing files can't be listed right now ("_s))
        << label(u"missing-headline"_s).toStdString();
}

TEST_F(MissingEntriesViewTest, RemovingTheOnlyEntryRescansAndReportsIt) {
    missingFilm(1, media());
    MissingEntriesView* view = openView();
    EXPECT_FALSE(find<QWidget>(u"missing-unlisted-bar"_s)->isVisibleTo(window.get()));
    find<QPushButton>(u"missing-remove-movie:1"_s)->click();

    EXPECT_NE(waitForNotice(u"Removed 1 missing entry"_s), nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(),
              u"Remove this entry?|This removes the library entry only \u2014 the file is already gone from disk, so "
              u"nothing else is deleted. If the drive comes back, re-scan your library to re-add it.|Remove"_s);
    EXPECT_TRUE(view->entries().empty());
    EXPECT_EQ(label(u"missing-headline"_s),
              u"No missing entries \u2014 every library item points at a file on disk."_s);
    EXPECT_FALSE(find<QWidget>(u"missing-remove-all"_s)->isVisibleTo(window.get()));
    EXPECT_EQ(filmRows(), 0);
}

TEST_F(MissingEntriesViewTest, DismissedQuestionRemovesNothing) {
    missingFilm(1, media());
    missingFilm(2, media());
    answer = false;
    MissingEntriesView* view = openView();
    find<QPushButton>(u"missing-remove-all"_s)->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(u"Remove 2 missing entries?|"_s));
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(filmRows(), 2);
}

TEST_F(MissingEntriesViewTest, RemoveSelectedTakesOnlyTheSelectionAndHoldsEveryRemoveButtonMeanwhile) {
    for (int id = 1; id <= 3; ++id) missingFilm(id, media());
    window->resize(900, 900);
    MissingEntriesView* view = openView();
    QTest::mouseClick(find<QWidget>(u"missing-row-movie:1"_s), Qt::LeftButton, {}, QPoint(200, 10));
    QTest::mouseClick(find<QWidget>(u"missing-row-movie:2"_s), Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 10));
    EXPECT_EQ(find<SelectionBar>(u"missing-selection-bar"_s)->selectAllBox()->checkState(), Qt::PartiallyChecked);

    {
        std::lock_guard lock(heldMutex);
        holdWork = true;
    }
    barButton(u"missing-remove-selected"_s)->click();
    ASSERT_TRUE(view->isBusy());
    EXPECT_TRUE(asked.front().startsWith(u"Remove 2 missing entries?|"_s));
    EXPECT_FALSE(find<QPushButton>(u"missing-remove-all"_s)->isEnabled());
    EXPECT_FALSE(find<QPushButton>(u"missing-remove-movie:3"_s)->isEnabled());
    EXPECT_FALSE(barButton(u"missing-remove-selected"_s)->isEnabled());
    // The selection still works while the removal runs.
    QTest::mouseClick(find<QWidget>(u"missing-row-movie:3"_s), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 10));
    EXPECT_EQ(view->selection().count(), 3);
    releaseHeld();

    EXPECT_NE(waitForNotice(u"Removed 2 missing entries"_s), nullptr);
    ASSERT_EQ(view->entries().size(), 1u);
    EXPECT_EQ(view->entries().front().key(), u"movie:3"_s);
    EXPECT_EQ(view->selection().selectedKeysIn({u"movie:3"_s}), QStringList{u"movie:3"_s});
    EXPECT_TRUE(find<QPushButton>(u"missing-remove-movie:3"_s)->isEnabled());
    EXPECT_EQ(filmRows(), 1);
}

}  // namespace
}  // namespace vlx::test
