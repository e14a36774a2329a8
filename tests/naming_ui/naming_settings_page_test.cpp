/*
 * Drives the naming settings page through its real widgets, looked up by object name, over a real
 * settings store. The fixture hands the page a set of write functions that log each request in
 * `calls` and then store the value or fail, plus a runner that executes work at once or holds it
 * back. A typical test seeds settings, opens the page, operates a control, waits for the logged
 * call, and then compares the log, the stored value and what the page shows. Settings that must be
 * there when the page is built have to be written before open(). Metadata templates have no write
 * function here, so their tests read the settings directly.
 */
#include "app/naming/ui/naming_page/naming_settings_page.h"
#include "app/naming/naming_presets.h"
#include "app/naming/settings/drop_character_groups.h"
#include "app/naming/settings/metadata_templates.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using vlx::MovieFolderLayout;
using vlx::OrganiseLayoutChoice;
using vlx::TvFolderLayout;
using Written = vlx::NamingSettingsWrites::Written;

// The page over real settings. The writes stand for the settings facade:
// each records what it was asked and stores the value, or fails when told to.
class NamingSettingsPageTest : public vlx::test::RenameUiTest {
protected:
    // The lambdas capture the fixture, so failWrites, holdWrites and restoreAnswer are read when
    // the page acts. A test may therefore change them after the page is open.
    vlx::NamingSettingsPage* open() {
        vlx::NamingSettingsWrites writes;
        // The inner lambda captures id by reference, which holds because write() runs it before
        // returning and does not keep it. The other writes follow the same pattern.
        writes.preset = [this](const QString& id) {
            return write(QStringLiteral("preset ") + id,
                         [&] { settings->setString(QStringLiteral("naming_preset"), id); });
        };
        writes.layouts = [this](const OrganiseLayoutChoice& layouts) {
            return write(QStringLiteral("layouts ") + vlx::organiseLayoutText(layouts),
                         [&] { vlx::saveOrganiseLayouts(*settings, layouts); });
        };
        // The bool is formatted as a number, so switching off is logged as "year 0".
        writes.moviesIncludeYear = [this](bool on) {
            return write(QStringLiteral("year %1").arg(on),
                         [&] { settings->setBool(QStringLiteral("movies_include_year"), on); });
        };
        writes.multiEpisodeTitleMode = [this](const QString& mode) {
            return write(QStringLiteral("multi ") + mode,
                         [&] { settings->setString(QStringLiteral("multi_ep_title_mode"), mode); });
        };
        writes.wordCapitalization = [this](const QString& mode) {
            return write(QStringLiteral("caps ") + mode,
                         [&] { settings->setString(QStringLiteral("word_capitalization"), mode); });
        };
        writes.dropCharacters = [this](const QString& text) {
            return write(QStringLiteral("drop ") + text,
                         [&] { settings->setString(QStringLiteral("naming_drop_characters"), text); });
        };
        // The number of the switch appears only in the log; the stored key is that of the one
        // switch these tests click.
        writes.postRenameSwitch = [this](vlx::PostRenameSwitch which, bool on) {
            return write(QStringLiteral("switch %1 %2").arg(static_cast<int>(which)).arg(on),
                         [&] { settings->setBool(QStringLiteral("auto_embed_after_rename"), on); });
        };
        auto* page = new vlx::NamingSettingsPage({settings.get(), std::move(writes),
                                                  [this](std::function<void(std::stop_token)> work) {
                                                      // Held work runs only when the test calls it, which
                                                      // lets a second user action happen before the first
                                                      // is stored.
                                                      if (holdWrites) {
                                                          held.push_back(std::move(work));
                                                      } else {
                                                          // Runs on the calling thread, with an empty stop
                                                          // token that never asks for a stop.
                                                          work({});
                                                      }
                                                  },
                                                  [this](QWidget*) { return restoreAnswer; }});
        show(page);
        return page;
    }

    Written write(const QString& call, const std::function<void()>& store) {
        // Logged before the failure check, so a refused write still counts for waitForCalls().
        calls << call;
        if (failWrites) return tl::make_unexpected(QStringLiteral("disk full"));
        store();
        return {};
    }

    // Picks an entry by its stored value, not its label. A failed ASSERT leaves only this helper,
    // not the calling test, which then fails on its own wait.
    void choose(const QString& objectName, const QString& value) {
        auto* combo = find<vlx::AppComboBox>(objectName);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        combo->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex(), so the signal is
        // emitted by hand to stand for the click.
        Q_EMIT combo->activated(index);
    }

    // Counts the calls since the start of the test, not since the last wait: a second action waits
    // for 2, a third for 3.
    bool waitForCalls(int count) {
        return QTest::qWaitFor([&] { return calls.size() >= count; }, 5000);
    }

    QString text(const QString& objectName) {
        auto* label = find<QLabel>(objectName);
        // A missing label gives an empty text, so a comparison fails with a readable message and
        // nothing is dereferenced.
        return label ? label->text() : QString();
    }

    bool shown(const QString& objectName) {
        auto* widget = find<QWidget>(objectName);
        // Asks whether the widget would show within the window, so hidden parents in between count
        // but the state of the window itself does not.
        return widget && widget->isVisibleTo(window.get());
    }

    QStringList calls;
    bool failWrites = false;
    bool holdWrites = false;  // the writes wait in `held` until the test runs them
    // Kept in the order the page asked for them.
    std::vector<std::function<void(std::stop_token)>> held;
    // The answer the page gets when it asks whether templates should be restored.
    bool restoreAnswer = false;
};

TEST_F(NamingSettingsPageTest, AnUnknownPresetSaysSoAndPickingOneStoresIt) {
    // A preset id the page does not know, stored before it is built, as an old setting might be.
    settings->setString(QStringLiteral("naming_preset"), QStringLiteral("retired_preset"));
    open();
    EXPECT_EQ(text(QStringLiteral("naming-preset-example")), QStringLiteral("Unknown preset."));

    choose(QStringLiteral("naming-preset"), QStringLiteral("plex_dots"));
    ASSERT_TRUE(waitForCalls(1));
    // Compares the whole list, so a second, unwanted write would fail as well.
    EXPECT_EQ(calls, QStringList{QStringLiteral("preset plex_dots")});
    EXPECT_EQ(text(QStringLiteral("naming-preset-example")), vlx::presetExample(QStringLiteral("plex_dots")));
}

TEST_F(NamingSettingsPageTest, ChangingTheTvLayoutStoresTheFilmLayoutAsItStands) {
    vlx::saveOrganiseLayouts(*settings, {TvFolderLayout::InPlace, MovieFolderLayout::Genre});
    open();
    EXPECT_EQ(text(QStringLiteral("naming-folder-tv-example")),
              QStringLiteral("Episodes go to: Example Show - S01E01.mkv"));

    choose(QStringLiteral("naming-folder-tv"), vlx::storedName(TvFolderLayout::ShowSeason));
    ASSERT_TRUE(waitForCalls(1));
    // Both layouts travel in one write. The film part must be the Genre stored beforehand; a
    // default in its place would silently change the film setting whenever the TV one is edited.
    EXPECT_EQ(calls, QStringList{QStringLiteral("layouts tv=show_season;movie=genre")});
    // The example line may follow the write with a delay, so it is polled.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return text(QStringLiteral("naming-folder-tv-example")) ==
                   QStringLiteral("Episodes go to: TV Shows / Example Show / Season 01 / Example Show - S01E01.mkv");
        },
        5000));
}

TEST_F(NamingSettingsPageTest, FilmNotesFollowTheStoredLayoutWhenThePageRebuilds) {
    vlx::saveOrganiseLayouts(*settings, {TvFolderLayout::InPlace, MovieFolderLayout::TitleFolder});
    vlx::NamingSettingsPage* page = open();
    // A title folder gives the film a folder of its own and involves neither genre nor year, so
    // none of the three notes applies.
    EXPECT_FALSE(shown(QStringLiteral("naming-no-film-folder-note")));
    EXPECT_FALSE(shown(QStringLiteral("naming-genre-folder-note")));
    EXPECT_FALSE(shown(QStringLiteral("naming-year-folder-note")));

    // Another screen changed the setting; the page hears of it and shows it.
    vlx::saveOrganiseLayouts(*settings, {TvFolderLayout::InPlace, MovieFolderLayout::Year});
    page->refresh();
    // In this layout the film lies directly in the year folder, as the example path below shows,
    // so both the missing film folder and the year are noted.
    EXPECT_TRUE(shown(QStringLiteral("naming-no-film-folder-note")));
    EXPECT_TRUE(shown(QStringLiteral("naming-year-folder-note")));
    EXPECT_FALSE(shown(QStringLiteral("naming-genre-folder-note")));
    // Looked up after refresh() and not kept from before, since a rebuild may replace the control.
    EXPECT_EQ(find<vlx::AppComboBox>(QStringLiteral("naming-folder-movie"))->currentData().toString(),
              vlx::storedName(MovieFolderLayout::Year));
    EXPECT_EQ(text(QStringLiteral("naming-folder-movie-example")),
              QStringLiteral("Films go to: Movies / Year / My Movie (2020).mkv"));

    vlx::saveOrganiseLayouts(*settings, {TvFolderLayout::InPlace, MovieFolderLayout::GenreTitle});
    page->refresh();
    // Adding the title level gives films their own folder again, so this note goes while the genre
    // note stays.
    EXPECT_FALSE(shown(QStringLiteral("naming-no-film-folder-note")));
    EXPECT_TRUE(shown(QStringLiteral("naming-genre-folder-note")));
}

TEST_F(NamingSettingsPageTest, SwitchesAndChoicesStoreWhatTheUserPicked) {
    open();
    // Nothing is stored yet, so this pins the default as on; the click that follows therefore has
    // to log "year 0".
    ASSERT_TRUE(find<QCheckBox>(QStringLiteral("naming-movies-include-year"))->isChecked());
    find<QCheckBox>(QStringLiteral("naming-movies-include-year"))->click();
    // Waiting after each action fixes the order of the log that is compared at the end.
    ASSERT_TRUE(waitForCalls(1));
    choose(QStringLiteral("naming-word-capitalization"), QStringLiteral("upper"));
    ASSERT_TRUE(waitForCalls(2));
    choose(QStringLiteral("naming-multi-episode-title"), QStringLiteral("all"));
    ASSERT_TRUE(waitForCalls(3));
    find<QCheckBox>(QStringLiteral("naming-auto_embed_after_rename"))->click();
    ASSERT_TRUE(waitForCalls(4));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("year 0"), QStringLiteral("caps upper"), QStringLiteral("multi all"),
                           QStringLiteral("switch %1 1").arg(static_cast<int>(vlx::PostRenameSwitch::AutoEmbed))}));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("naming-movies-include-year"))->isChecked());
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("naming-auto_embed_after_rename"))->isChecked());
}

TEST_F(NamingSettingsPageTest, AFailedStoreIsShownAndTheStoredValueComesBack) {
    open();
    // Set after the page is built, so only the click's write fails.
    failWrites = true;
    find<QCheckBox>(QStringLiteral("naming-movies-include-year"))->click();
    ASSERT_TRUE(waitForNotice(QStringLiteral("The naming setting could not be saved")));
    // The click cleared the box at first; with nothing stored, the page has to go back to the
    // default, which is ticked.
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("naming-movies-include-year"))->isChecked());
}

TEST_F(NamingSettingsPageTest, DroppedCharactersShowInTheExampleAndTheFieldKeepsItsText) {
    open();
    EXPECT_EQ(text(QStringLiteral("naming-drop-after")), vlx::dropCharactersAfterLine(QString()));
    // Finds a box by its group's label, because object names carry only the index in
    // dropCharacterGroups(). Gives nullptr for an unknown label. It searches afresh on each call,
    // so a rebuilt box is picked up too.
    const auto groupBox = [&](const QString& label) -> QCheckBox* {
        const auto& groups = vlx::dropCharacterGroups();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].label == label) return find<QCheckBox>(QStringLiteral("naming-drop-group-%1").arg(i));
        }
        return nullptr;
    };
    groupBox(QStringLiteral("Commas"))->click();
    groupBox(QStringLiteral("Exclamation marks"))->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return text(QStringLiteral("naming-drop-after")) ==
                   QStringLiteral("After:   Example Show's Story Part 2 & More (2020)");
        },
        5000));
    // Characters are stored in the order the boxes were ticked: comma, then exclamation mark.
    EXPECT_EQ(settings->getString(QStringLiteral("naming_drop_characters")), QStringLiteral(",!"));

    // A comma typed into the field ticks Commas again; the space adds nothing.
    groupBox(QStringLiteral("Commas"))->click();
    // Typing starts only once the removal of the comma is visible, so the next edit builds on "!"
    // alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !groupBox(QStringLiteral("Commas"))->isChecked(); }, 5000));
    auto* other = find<QLineEdit>(QStringLiteral("naming-drop-other"));
    other->setFocus();
    // Sends the space and the comma as separate key presses, so the field is edited twice and must
    // not be rewritten in between.
    QTest::keyClicks(other, QStringLiteral(" ,"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return groupBox(QStringLiteral("Commas"))->isChecked(); }, 5000));
    // The comma now follows the exclamation mark because it was added last; the typed space is not
    // stored.
    EXPECT_EQ(settings->getString(QStringLiteral("naming_drop_characters")), QStringLiteral("!,"));
    // The field keeps the raw text, space included, although the stored value differs from it.
    EXPECT_EQ(other->text(), QStringLiteral(" ,"));
}

TEST_F(NamingSettingsPageTest, AQuickSecondTickBuildsOnTheFirstBeforeItIsStored) {
    open();
    // From here on nothing reaches the store, so the second tick cannot learn of the first by
    // reading the settings.
    holdWrites = true;
    find<QCheckBox>(QStringLiteral("naming-drop-group-1"))->click();
    // Group 3 adds the exclamation mark to the comma of group 1, as the logged texts below show.
    find<QCheckBox>(QStringLiteral("naming-drop-group-3"))->click();
    ASSERT_EQ(held.size(), 2u);
    // Runs them in order of arrival. The second write replaces the whole value, so it must already
    // carry ",!"; with "!" alone the comma would be lost.
    for (auto& work : held) work({});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("drop ,"), QStringLiteral("drop ,!")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return text(QStringLiteral("naming-drop-after")) ==
                   QStringLiteral("After:   Example Show's Story Part 2 & More (2020)");
        },
        5000));
    // Storing the first value, which lacks the exclamation mark, and then the second must leave
    // both ticks in place.
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("naming-drop-group-1"))->isChecked());
}

TEST_F(NamingSettingsPageTest, TemplatesAreStoredAsTypedAndRestoredOnlyWhenConfirmed) {
    open();
    auto* title = find<QPlainTextEdit>(QStringLiteral("naming-template-movie-title"));
    EXPECT_EQ(title->toPlainText(), vlx::defaultMetadataTemplates().movieTitle);
    title->setPlainText(QStringLiteral(" {movie_title} ({year}) "));
    // Checked without a wait: an edit is stored at once, with its outer spaces kept.
    EXPECT_EQ(vlx::loadMetadataTemplates(*settings).movieTitle, QStringLiteral(" {movie_title} ({year}) "));

    auto* restore = find<QPushButton>(QStringLiteral("naming-template-restore"));
    restoreAnswer = false;
    restore->click();
    // The declined question must leave both the stored template and the field as they were.
    EXPECT_EQ(vlx::loadMetadataTemplates(*settings).movieTitle, QStringLiteral(" {movie_title} ({year}) "));
    EXPECT_EQ(title->toPlainText(), QStringLiteral(" {movie_title} ({year}) "));

    restoreAnswer = true;
    restore->click();
    // Compares the complete set of templates, not only the title that was edited.
    EXPECT_EQ(vlx::loadMetadataTemplates(*settings), vlx::defaultMetadataTemplates());
    EXPECT_EQ(title->toPlainText(), vlx::defaultMetadataTemplates().movieTitle);
}

TEST_F(NamingSettingsPageTest, OneLineTemplatesStayOnOneLineAndTheVariablesHelpToggles) {
    open();
    auto* episodeTitle = find<QPlainTextEdit>(QStringLiteral("naming-template-episode-title"));
    auto* description = find<QPlainTextEdit>(QStringLiteral("naming-template-episode-description"));
    for (QPlainTextEdit* field : {episodeTitle, description}) {
        field->setPlainText(QStringLiteral("A"));
        // setPlainText() puts the cursor at the start, so without this the typed text would land
        // before the A.
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("B"));
    }
    // Return is swallowed in the one-line field, so A, Return, B becomes "AB"; the description
    // field keeps the line break.
    EXPECT_EQ(vlx::loadMetadataTemplates(*settings).episodeTitle, QStringLiteral("AB"));
    EXPECT_EQ(vlx::loadMetadataTemplates(*settings).episodeDescription, QStringLiteral("A\nB"));

    auto* toggle = find<QPushButton>(QStringLiteral("naming-template-variables-toggle"));
    auto* help = find<QLabel>(QStringLiteral("naming-template-variables"));
    // isHidden() looks at the label's own state, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(help->isHidden());
    toggle->click();
    EXPECT_FALSE(help->isHidden());
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide available variables"));
    EXPECT_TRUE(help->text().contains(QStringLiteral("Padding syntax: {season:02d}")));
}

}  // namespace
