#include "app/db/library_database.h"
#include "app/media/ui/transcode/transcode_profiles_tab.h"
#include "tests/library/test_database.h"
#include "tests/media_ui/modal_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

void click(QWidget* within, const QString& name) {
    auto* button = within->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

void clickText(QWidget* within, const QString& text) {
    for (auto* button : within->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

std::vector<TranscodeProfileRow> storedProfiles(LibraryDatabase& database) {
    return database.run([](DbSession& session) { return allTranscodeProfiles(session); }).value();
}

// Creating a profile refuses a nameless form and keeps the editor open, then
// stores the named one; editing it keeps its id.
TEST(TranscodeProfilesTab, CreateAndEditGoThroughTheEditor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ASSERT_TRUE(database);
    TranscodeProfilesServices services;
    services.customRows = [&]() -> std::optional<std::vector<TranscodeProfileRow>> { return storedProfiles(*database); };
    services.saveProfile = [&](TranscodeProfileRow& row) -> std::optional<QString> {
        const auto saved = saveTranscodeProfile(*database, row);
        return saved ? std::nullopt : std::optional<QString>(saved.error().message);
    };
    services.gpuReport = [] { return QtFuture::makeReadyFuture(GpuCapabilityReport{}); };
    TranscodeProfilesTab tab(services);
    tab.show();

    QString fixMessage;
    {
        test::ModalSteps steps({{u"transcode-profile-editor"_s, [](QWidget* editor) {
                               EXPECT_EQ(editor->windowTitle(), u"Create custom profile"_s);
                               click(editor, u"profile-editor-done"_s);
                           }},
                          {u"profile-fix-dialog"_s, [&](QWidget* box) {
                               fixMessage = qobject_cast<QMessageBox*>(box)->text();
                               clickText(box, u"Close"_s);
                           }},
                          {u"transcode-profile-editor"_s, [](QWidget* editor) {
                               editor->findChild<QLineEdit*>(u"profile-name"_s)->setText(u"  Phone  "_s);
                               click(editor, u"profile-editor-done"_s);
                           }}});
        click(&tab, u"create-custom-profile"_s);
        QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 10000);
    }
    EXPECT_EQ(fixMessage, u"Profile name is required."_s);
    std::vector<TranscodeProfileRow> rows = storedProfiles(*database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().name, u"Phone"_s);
    EXPECT_EQ(rows.front().targetVideoCodec, u"hevc"_s);
    const qint64 id = rows.front().id;
    EXPECT_GT(id, 0);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        test::ModalSteps steps({{u"transcode-profile-editor"_s, [](QWidget* editor) {
                               EXPECT_EQ(editor->windowTitle(), u"Edit profile"_s);
                               auto* name = editor->findChild<QLineEdit*>(u"profile-name"_s);
                               EXPECT_EQ(name->text(), u"Phone"_s);
                               name->setText(u"Phone 720p"_s);
                               click(editor, u"profile-editor-done"_s);
                           }}});
        click(&tab, u"custom-profile-edit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 10000);
    }
    rows = storedProfiles(*database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().id, id);
    EXPECT_EQ(rows.front().name, u"Phone 720p"_s);
}

}  // namespace
}  // namespace vlx
