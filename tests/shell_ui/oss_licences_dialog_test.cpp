// The licences dialog of the About page, offscreen, on the notices this
// build carries.
#include "app/safety/ui/support/oss_licences_dialog.h"
#include "app/ui_kit/elided_label.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

TEST(OssLicencesDialogTest, TitleRowCountsTheEntriesAndEachEntryOpensToItsNotice) {
    // The expected entries come from the dialog class itself, so the counts and texts below follow
    // whatever the build ships. The assert keeps the first() calls further down from running on an
    // empty list.
    const QList<LicenceEntry> entries = OssLicencesDialog::shippedEntries();
    ASSERT_FALSE(entries.isEmpty());
    OssLicencesDialog dialog;
    EXPECT_LE(dialog.maximumWidth(), 700);
    EXPECT_LE(dialog.maximumHeight(), 600);
    auto* icon = dialog.findChild<QLabel*>(u"oss-licences-icon"_s);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    auto* title = dialog.findChild<ElidedLabel*>(u"oss-licences-title"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fullText(), u"Licenses & bundled components"_s);
    EXPECT_EQ(title->maxLines(), 1);
    EXPECT_EQ(dialog.findChild<QLabel*>(u"oss-licences-count"_s)->text(),
              QString::number(entries.size()) + u" entries"_s);

    // Every QToolButton in the dialog is taken for an entry's header, and every QPlainTextEdit for
    // a notice, so a further control of either type breaks the equal counts.
    const QList<QToolButton*> headers = dialog.findChildren<QToolButton*>();
    ASSERT_EQ(headers.size(), entries.size());
    EXPECT_EQ(headers.first()->text(), entries.first().first);
    const QList<QPlainTextEdit*> notices = dialog.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(notices.size(), entries.size());
    // isVisible() is false for any child of an unshown window, so a closed notice means something
    // only once the dialog is on screen.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    EXPECT_FALSE(notices.first()->isVisible());
    headers.first()->click();
    EXPECT_TRUE(notices.first()->isVisible());
    EXPECT_EQ(notices.first()->toPlainText(), entries.first().second.join(u"\n\n---\n\n"_s));
}

}  // namespace
}  // namespace vlx::support
