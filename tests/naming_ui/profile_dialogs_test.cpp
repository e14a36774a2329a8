// The export, import and delete dialogs: what each starts with and answers.
#include "app/naming/ui/profiles/profile_dialogs.h"
#include "tests/catalog/qt_printing.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(ProfileExportDialog, StartsWithACleanFileNameAndAnswersWithTheChoice) {
    ProfileExportDialog dialog(u"Holiday/2024: été"_s, u"{\"schema\": \"vlx-rename-profiles\"}"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Export profile"_s);
    EXPECT_EQ(dialog.fileNameBox()->text(), u"Holiday2024 t.json"_s);
    EXPECT_EQ(dialog.fileNameBox()->placeholderText(), u"Filename (e.g. my-profile.json)"_s);
    EXPECT_FALSE(dialog.preview()->isVisibleTo(&dialog));
    dialog.previewToggle()->click();
    EXPECT_TRUE(dialog.preview()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.preview()->toPlainText(), u"{\"schema\": \"vlx-rename-profiles\"}"_s);
    EXPECT_TRUE(dialog.preview()->isReadOnly());

    dialog.fileNameBox()->setText(u"   "_s);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), u""_s);
    dialog.fileNameBox()->setText(u"  mine.json "_s);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), u"mine.json"_s);
    QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), kCopiedToClipboard);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), std::nullopt);

    EXPECT_EQ(ProfileExportDialog(u"/:?"_s, {}).fileNameBox()->text(), u".json"_s);
}

TEST(ProfileImportDialog, PastesOnlyTextAndAnswersWithTheTrimmedBox) {
    ProfileImportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Import profile"_s);
    EXPECT_EQ(dialog.textBox()->placeholderText(), u"{\n  \"schema\": \"vlx-rename-profile\",\n  ...\n}"_s);
    dialog.textBox()->setPlainText(u"typed"_s);
    QApplication::clipboard()->clear();
    QTest::mouseClick(dialog.pasteButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.textBox()->toPlainText(), u"typed"_s);
    QApplication::clipboard()->setText(u"  {\"schema\": \"vlx-rename-profile\"}\n"_s);
    QTest::mouseClick(dialog.pasteButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.textBox()->toPlainText(), u"  {\"schema\": \"vlx-rename-profile\"}\n"_s);
    EXPECT_EQ(dialog.result(), std::nullopt);  // still open

    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), u"{\"schema\": \"vlx-rename-profile\"}"_s);
    dialog.textBox()->setPlainText(u" \n\t "_s);
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), u""_s);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), std::nullopt);
}

TEST(ProfileDeleteDialog, OnlyDeleteConfirms) {
    ProfileDeleteDialog keep(u"Tidy"_s);
    EXPECT_EQ(keep.windowTitle(), u"Delete profile?"_s);
    EXPECT_TRUE(keep.keepButton()->isDefault());
    QTest::mouseClick(keep.keepButton(), Qt::LeftButton);
    EXPECT_FALSE(keep.confirmed());

    ProfileDeleteDialog closed(u"Tidy"_s);
    closed.reject();
    EXPECT_FALSE(closed.confirmed());

    ProfileDeleteDialog confirm(u"Tidy"_s);
    QTest::mouseClick(confirm.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(confirm.confirmed());

    ProfileDeleteDialog picker(u"Tidy"_s, ProfileDeletePlace::picker);
    EXPECT_EQ(picker.keepButton()->text(), u"Cancel"_s);
    QTest::mouseClick(picker.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(picker.confirmed());
}

TEST(ProfileDeleteDialog, SaysWhatTheDeleteMeansWhereItIsAsked) {
    const auto shownText = [](const ProfileDeleteDialog& dialog) {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
        return texts;
    };
    EXPECT_TRUE(shownText(ProfileDeleteDialog(u"Tidy"_s))
                    .contains(u"Delete \"Tidy\"? This removes the profile from the database. Files renamed with it "
                              "stay renamed; only the rule definitions are removed."_s));
    EXPECT_TRUE(shownText(ProfileDeleteDialog(u"Tidy"_s, ProfileDeletePlace::picker))
                    .contains(u"Delete \"Tidy\"? Any pipeline step that references this profile will fail at run "
                              "time. This cannot be undone."_s));
}

}  // namespace
}  // namespace vlx
