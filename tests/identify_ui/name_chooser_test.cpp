// The "Name…" chooser offscreen over a real library and the metadata client
// against its local stand-in: the titles it lists, picking and typing a name,
// a refused name, offline and failed look-ups, and the notice with Undo.
#include "app/identify/ui/name_chooser/name_chooser_flow.h"

#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"
#include "tests/identify/metadata_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class NameChooserTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        page = new QWidget;
        show(page);
        addEpisode(u"/tv/Cafe Fragments/Season 1/Cafe.Fragments.S01E01.mkv"_s, 72001);
        addEpisode(u"/tv/Harbour Lights/Season 1/Harbour.Lights.S01E01.mkv"_s, 81189);
        services.database = database();
        services.clock = &clock;
        services.onlineMode = [this] { return online; };
        services.loadCandidates = nameCandidatesLoader(*stack.proxy);
        services.chosenNamesChanged = [this] { ++overlays; };
        services.undoEntry = [this](qint64 id) {
            undone << id;
            return QtFuture::makeReadyFuture(NameUndoOutcome{1, {}});
        };
    }

    LibraryEpisode addEpisode(const QString& path, qint64 tvdb) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.showName = path.section(u'/', 2, 2);
        row.seriesTvdbId = tvdb;
        row.matchStatus = u"Matched"_s;
        row.matchConfidence = 95;
        EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
        return row;
    }

    std::vector<TitleOverrideRow> chosenRows() {
        auto rows = database()->run(
            [](DbSession& session) { return session.select<TitleOverrides>("SELECT * FROM title_overrides"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<TitleOverrideRow>{});
    }

    NameChooserDialog* open() {
        const ChosenNameRequest request{u"show"_s, u"Cafe Fragments"_s, 72001, std::nullopt, u"/tv/Cafe Fragments"_s,
                                        std::nullopt};
        openNameChooserForShow(page, services, request, [](const std::optional<QString>&) { return QStringList(); });
        NameChooserDialog* dialog = nullptr;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (dialog = page->findChild<NameChooserDialog*>()) != nullptr; }, 10000));
        return dialog;
    }
    static bool settled(NameChooserDialog* dialog) {
        return QTest::qWaitFor([&] { return dialog->listState() != NameChooserDialog::ListState::loading; }, 10000);
    }
    template <class T = QAbstractButton>
    static T* part(QWidget* dialog, const QString& name) {
        return dialog->findChild<T*>(name);
    }
    static QString shownText(QWidget* dialog, const QString& name) {
        auto* label = dialog->findChild<QLabel*>(name);
        return label && label->isVisibleTo(dialog) ? label->text() : QString();
    }

    MetadataStack stack;
    QWidget* page = nullptr;
    NameChooserServices services;
    bool online = true;
    int overlays = 0;
    int failures = 0;
    QList<qint64> undone;
};

TEST_F(NameChooserTest, PickingAnotherTitleNamesTheShowAndOffersUndo) {
    NameChooserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(settled(dialog));
    EXPECT_EQ(dialog->listState(), NameChooserDialog::ListState::loaded);
    EXPECT_EQ(dialog->choice(), u"service"_s);
    EXPECT_EQ(part(dialog, u"title-choice-service"_s)->text(), u"Use the service's name"_s);
    ASSERT_NE(part(dialog, u"title-choice-0"_s), nullptr);
    EXPECT_EQ(part(dialog, u"title-choice-0"_s)->text(), u"Les Éclats du Café"_s);
    EXPECT_EQ(part(dialog, u"title-choice-1"_s), nullptr);  // the alias repeats the service's name
    EXPECT_EQ(dialog->findChild<QWidget*>(u"title-unsure"_s), nullptr);

    part(dialog, u"title-choice-0"_s)->click();
    part(dialog, u"title-save"_s)->click();

    NoticeBar* notice = waitForNotice(u"Now called “Les Éclats du Café”"_s);
    ASSERT_NE(notice, nullptr);
    const auto rows = chosenRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tvdbId, 72001);
    EXPECT_EQ(rows[0].name, u"Les Éclats du Café"_s);
    EXPECT_EQ(rows[0].origin, u"original"_s);
    EXPECT_EQ(rows[0].serviceName, u"Cafe Fragments"_s);
    EXPECT_EQ(overlays, 1);

    auto* undo = notice->findChild<QAbstractButton*>(u"title-undo"_s);
    ASSERT_NE(undo, nullptr);
    undo->click();
    EXPECT_NE(waitForNotice(u"Called “Cafe Fragments” again"_s), nullptr);
    ASSERT_EQ(undone.size(), 1);
}

TEST_F(NameChooserTest, WithoutTheTrackRecordTheNoticeShowsUndoDisabled) {
    services.undoEntry = {};
    NameChooserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(settled(dialog));
    part(dialog, u"title-choice-0"_s)->click();
    part(dialog, u"title-save"_s)->click();
    NoticeBar* notice = waitForNotice(u"Now called “Les Éclats du Café”"_s);
    ASSERT_NE(notice, nullptr);
    auto* undo = notice->findChild<QAbstractButton*>(u"title-undo"_s);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->toolTip(), u"Not part of this build yet"_s);
}

TEST_F(NameChooserTest, ARefusedNameKeepsTheDialogOpenWithTheSentence) {
    NameChooserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(settled(dialog));
    auto* field = part<QLineEdit>(dialog, u"title-typed-field"_s);
    field->setFocus();
    QTest::keyClicks(field, u"harbour lights"_s);
    EXPECT_EQ(dialog->choice(), u"typed"_s);
    QTest::keyClick(field, Qt::Key_Return);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownText(dialog, u"title-problem"_s).isEmpty(); }, 10000));
    EXPECT_EQ(
        shownText(dialog, u"title-problem"_s),
        uR"t(Another show in your library already goes by "harbour lights" ("Harbour Lights"). Two shows with one name would share a folder when files are organised or renamed. Choose a different name.)t"_s);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(chosenRows().empty());

    field->clear();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_TRUE(shownText(dialog, u"title-problem"_s).isEmpty());
    part(dialog, u"title-save"_s)->click();
    EXPECT_EQ(shownText(dialog, u"title-problem"_s), u"Type a name, or pick one from the list."_s);
}

TEST_F(NameChooserTest, OfflineTheChooserAsksNothingAndStillTakesATypedName) {
    online = false;
    NameChooserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->listState(), NameChooserDialog::ListState::none);
    EXPECT_EQ(shownText(dialog, u"title-offline-note"_s),
              u"Online mode is off, so VLX cannot list the show's other titles. You can still type a name, or go "
              u"back to the service's name."_s);
    EXPECT_TRUE(part(dialog, u"title-save"_s)->isEnabled());
    EXPECT_EQ(part(dialog, u"title-choice-0"_s), nullptr);

    QTest::keyClicks(part<QLineEdit>(dialog, u"title-typed-field"_s), u"Corner Cafe"_s);
    part(dialog, u"title-save"_s)->click();
    EXPECT_NE(waitForNotice(u"Now called “Corner Cafe”"_s), nullptr);
    EXPECT_EQ(stack.service.requestCount("get_series"), 0);
}

TEST_F(NameChooserTest, WithoutTheOnlineSwitchTheChooserCountsAsOffline) {
    services.onlineMode = nullptr;
    NameChooserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->listState(), NameChooserDialog::ListState::none);
    EXPECT_FALSE(shownText(dialog, u"title-offline-note"_s).isEmpty());
    EXPECT_EQ(stack.service.requestCount("get_series"), 0);
}

TEST_F(NameChooserTest, AStoredNameMissingFromTheTitlesFillsTheNameBoxAndTheServiceNameClearsIt) {
    TitleOverridesCompanion stored;
    stored.kind = u"show"_s;
    stored.tvdbId = 72001;
    stored.name = u"Corner Café"_s;
    stored.origin = u"alias"_s;
    stored.updatedAt = clock.now();
    ASSERT_TRUE(database()->run([&](DbSession& session) {
        return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(stored), InsertMode::Plain);
    }));
    // The first look-up fails as a lost connection does.
    services.loadCandidates = [this, real = services.loadCandidates](const QString& kind, qint64 id) {
        if (failures++ == 0)
            return QtFuture::makeReadyFuture(NameCandidatesLoad(tl::make_unexpected(u"no connection"_s)));
        return real(kind, id);
    };

    NameChooserDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(settled(dialog));
    EXPECT_EQ(dialog->listState(), NameChooserDialog::ListState::failed);
    ASSERT_NE(part(dialog, u"title-retry"_s), nullptr);
    part(dialog, u"title-retry"_s)->click();
    ASSERT_TRUE(settled(dialog));
    EXPECT_EQ(dialog->listState(), NameChooserDialog::ListState::loaded);
    EXPECT_EQ(dialog->choice(), u"typed"_s);
    EXPECT_EQ(part<QLineEdit>(dialog, u"title-typed-field"_s)->text(), u"Corner Café"_s);

    part(dialog, u"title-choice-service"_s)->click();
    part(dialog, u"title-save"_s)->click();
    EXPECT_NE(waitForNotice(u"Now called “Cafe Fragments”"_s), nullptr);
    EXPECT_TRUE(chosenRows().empty());
}

}  // namespace
}  // namespace vlx::test
