// The Corvanta settings page's "Media server" section offscreen on a real
// library and secure store, with a fake Jellyfin peer on 127.0.0.1.

#include "app/servers/ui/corvanta_server_section.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/servers/saved_servers_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

// Builds the section on top of the saved-servers fixture and replaces its two questions with
// recorded or preset answers, so no dialog opens. Notices are collected for the tests to compare.
class CorvantaServerSectionTest : public SavedServersTest {
protected:
    void SetUp() override {
        // Must come first: the database, servers and connections handed to the section below are
        // prepared by the base fixture.
        SavedServersTest::SetUp();
        servers::CorvantaServerQuestions questions;
        // Writes down the action and the refusal text as "action|refusal" and always agrees, as if
        // the right PIN had been entered.
        questions.confirmWithPin = [this](QWidget*, const QString& action, const QString& refusal) {
            pinAsked << action + u'|' + refusal;
            return true;
        };
        // Reads the member at the time of the question, so a test can change the answer between
        // two clicks.
        questions.confirmRemoval = [this](QWidget*, const ServerConnectionRow&) { return removalAnswer; };
        // The shared pointers get deleters that do nothing, because the fixture keeps ownership.
        // The section must therefore be gone before the fixture takes these objects down.
        section = std::make_unique<servers::CorvantaServerSection>(
            servers::ServerIntegrationsServices{
                database, std::shared_ptr<servers::SavedServers>(servers.get(), [](servers::SavedServers*) {}),
                std::shared_ptr<servers::SavedServerConnections>(connections.get(),
                                                                 [](servers::SavedServerConnections*) {}),
                threads.runner()},
            std::move(questions));
        // Connected before the section is shown, so that notices sent while the list loads are
        // caught too.
        QObject::connect(&section->state(), &servers::ServerIntegrationsState::notice,
                         [this](const servers::ServerNotice& notice) { notices.push_back(notice); });
        section->show();
        // The list loads in the background. Waiting here runs the event loop, and a test starts
        // only once the list is loaded.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return section->state().listStatus() == servers::ServerIntegrationsState::ListStatus::loaded; },
            20000));
    }
    void TearDown() override {
        // The order matters: first the section that uses the threads and the borrowed objects,
        // then the threads, and the base fixture last.
        section.reset();
        threads.close();
        SavedServersTest::TearDown();
    }
    void choose(const QString& type) {
        section->typeChoice()->setCurrentIndex(section->typeChoice()->findData(type));
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so it is sent by hand.
        Q_EMIT section->typeChoice()->activated(section->typeChoice()->currentIndex());
    }

    BackgroundThreads threads;
    std::unique_ptr<servers::CorvantaServerSection> section;
    std::vector<servers::ServerNotice> notices;
    QStringList pinAsked;
    bool removalAnswer = true;
};

TEST_F(CorvantaServerSectionTest, SavesAServerListsItAndRemovesItAfterBothQuestions) {
    // No caption exists while nothing is saved; the test uses this again at the end to see that
    // the list is empty.
    EXPECT_EQ(section->savedCaption(), nullptr);
    QStringList texts;
    for (const QLabel* label : section->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Connect to Plex or Jellyfin for metadata and artwork.")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(section->plexHelp()->isVisible());
    EXPECT_EQ(section->tokenCaption()->text(), QStringLiteral("Plex token"));
    choose(QStringLiteral("jellyfin"));
    EXPECT_FALSE(section->plexHelp()->isVisible());
    EXPECT_EQ(section->tokenCaption()->text(), QStringLiteral("Jellyfin API key"));

    // Spaces pass the first check and are refused by the address check.
    QTest::keyClicks(section->urlField(), QStringLiteral("   "));
    QTest::keyClicks(section->tokenField(), QStringLiteral("key"));
    section->saveButton()->click();
    // Waits for the end of the save as well as the notice, so that the next click does not meet a
    // save still running.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !notices.empty() && !section->state().saving(); }, 20000));
    EXPECT_EQ(notices.back().text, QStringLiteral("Invalid server"));
    EXPECT_EQ(notices.back().level, servers::ServerNoticeLevel::error);
    EXPECT_TRUE(rows().empty());

    auto peer = jellyfin("key");
    // Removes the spaces typed before, since keyClicks adds to the text already there. The token
    // field still holds "key" from the refused save, which is why it is not typed again.
    section->urlField()->clear();
    QTest::keyClicks(section->urlField(), peer->baseUrl());
    section->sameMachineSwitch()->click();
    section->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return section->savedRows().size() == 1; }, 20000));
    // The row and the notice may arrive at different moments, so each has its own wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices.back().text == QStringLiteral("Server saved"); }, 20000));
    EXPECT_EQ(section->savedCaption()->text(), QStringLiteral("Saved connections"));
    servers::SavedConnectionRow* row = section->savedRows().front();
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("JELLYFIN Server"));
    // Compares the full text, because the visible one may be shortened to the width of the label.
    EXPECT_EQ(row->detailLabel()->fullText(), QStringLiteral("JELLYFIN — ") + peer->baseUrl());
    EXPECT_EQ(row->typeIcon()->objectName(), QStringLiteral("serverIcon"));
    const QImage trash = row->removeButton()->icon().pixmap(18).toImage();
    const QColor error = paletteOf(row).errorTextColor();
    bool inErrorColour = false;
    // Looks for one fully opaque pixel of exactly the error colour. Half-transparent pixels at the
    // edges are skipped, as their colour may be rounded.
    for (int y = 0; y < trash.height() && !inErrorColour; ++y)
        for (int x = 0; x < trash.width() && !inErrorColour; ++x)
            inErrorColour = qAlpha(trash.pixel(x, y)) == 255 && QColor(trash.pixel(x, y)).rgb() == error.rgb();
    EXPECT_TRUE(inErrorColour) << "the remove button's trash icon is drawn in the error colour";
    EXPECT_TRUE(rows().front().isLocal);
    // Both fields are emptied only after a successful save.
    EXPECT_TRUE(section->urlField()->text().isEmpty() && section->tokenField()->text().isEmpty());

    removalAnswer = false;
    row->removeButton()->click();
    // Lets pending events run, so that a removal started in spite of the refusal has a chance to
    // show.
    QApplication::processEvents();
    EXPECT_EQ(rows().size(), 1u);
    removalAnswer = true;
    const std::size_t noticesBefore = notices.size();
    // Fetches the row again instead of using the earlier pointer, which would dangle if the list
    // had been rebuilt.
    section->savedRows().front()->removeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return section->savedCaption() == nullptr; }, 20000));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(notices.size(), noticesBefore) << "the section's removal shows no notice";
    // As the first entry is the removal, saving the server did not ask for the PIN.
    EXPECT_EQ(pinAsked.front(), QStringLiteral("remove the media server \"JELLYFIN Server\"|Nothing was removed"));
}

}  // namespace
}  // namespace vlx::test
