// "Show me what would be sent" on the real Security & Privacy section over a
// settings file in a temporary folder: the preview shows the snapshot and
// sends nothing.
#include "app/safety/ui/security_page_section.h"
#include "app/safety/ui/support/usage_preview_dialog.h"
#include "tests/safety_ui/security_page_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>

namespace vlx::test {
namespace {

class UsagePreviewTest : public SecurityPageTest {};

TEST_F(UsagePreviewTest, ThePreviewShowsTheSnapshotAndChangesNoCounter) {
    // Two separate counters, so the total of 5 below shows that the snapshot adds them up.
    settings->setInt(QStringLiteral("usage_stats_renames_tv"), 3);
    settings->setInt(QStringLiteral("usage_stats_renames_movie"), 2);
    auto* section = new SecurityPrivacySection(services());
    show(section);
    find<QPushButton>(QStringLiteral("privacy-usage-preview"))->click();
    QPlainTextEdit* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The dialog is a window of its own and not a child of the section, so it is looked
            // for among all top-level widgets. The search also fills in shown, which the rest of
            // the test reads.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<support::UsagePreviewDialog*>(top); dialog && dialog->isVisible()) {
                    shown = dialog->findChild<QPlainTextEdit*>(QStringLiteral("usage-preview-json"));
                }
            }
            return shown != nullptr;
        },
        5000));
    const QJsonObject snapshot = QJsonDocument::fromJson(shown->toPlainText().toUtf8()).object();
    EXPECT_EQ(snapshot.value(u"schema").toString(), QStringLiteral("vlx-usage-snapshot"));
    EXPECT_EQ(snapshot.value(u"renames_in_period").toObject().value(u"total").toInt(), 5);
    EXPECT_EQ(snapshot.value(u"platform").toString(), QStringLiteral("linux"));
    const QString id = snapshot.value(u"anon_install_id").toString();
    // The pattern is that of a random UUID: the third group starts with version 4, the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    // The id on display is the one kept in the settings, not one made up for the preview.
    EXPECT_EQ(settings->getString(QStringLiteral("usage_stats_install_id")), id);
    // Still 3: composing the snapshot reads the counter without starting a new period.
    EXPECT_EQ(settings->getInt(QStringLiteral("usage_stats_renames_tv")), 3);
    // Closed by hand, because the dialog is a separate top-level window.
    shown->window()->close();
}

}  // namespace
}  // namespace vlx::test
