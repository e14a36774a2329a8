// A collapsible section of the library diff, shown offscreen.
#include "app/yard/ui/library_diff/library_diff_section.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/status_rows.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QLabel>
#include <QTest>

namespace {

using namespace vlx;

// Feeds sections with made-up changes and clicks their header to check what is listed when they
// are open and closed. addedFiles() supplies numbered entries, so the first and last row shown
// tell which part of the list was taken, and rowTexts() reads back only rows that are not hidden.
// The counts lie on both sides of the limit: 25 changes leave a remainder, 20 just fit, and none
// leaves nothing to show.
std::vector<LibraryDiffEntry> addedFiles(int count) {
    std::vector<LibraryDiffEntry> changes;
    for (int i = 1; i <= count; ++i) {
        LibraryDiffEntry entry;
        entry.path = QStringLiteral("/media/Films/film %1.mkv").arg(i);
        entry.kind = QStringLiteral("film");
        changes.push_back(entry);
    }
    return changes;
}

QStringList rowTexts(const QWidget& section) {
    QStringList texts;
    for (const auto* row : section.findChildren<ElidedLabel*>(QStringLiteral("libraryDiffChangeRow"))) {
        // Visibility is asked relative to the section, so rows of a closed section drop out.
        // fullText() gives the whole text even if the label had to shorten it.
        if (row->isVisibleTo(&section)) texts << row->fullText();
    }
    return texts;
}

class LibraryDiffSectionTest : public vlx::test::RenameUiTest {};

TEST_F(LibraryDiffSectionTest, OpensToTwentyChangesAndCountsTheRest) {
    auto* section = new LibraryDiffSection(QStringLiteral("Added"), addedFiles(25));
    show(section);
    auto* header = section->findChild<ChangeGroupHeader*>(QStringLiteral("libraryDiffSectionHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), QStringLiteral("Added  ·  25"));
    EXPECT_FALSE(header->isExpanded());
    EXPECT_TRUE(rowTexts(*section).isEmpty());
    // The line does not exist before the first opening.
    EXPECT_EQ(section->findChild<QLabel*>(QStringLiteral("libraryDiffMoreLine")), nullptr);

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(header->isExpanded());
    const QStringList rows = rowTexts(*section);
    ASSERT_EQ(rows.size(), LibraryDiffSection::kShownChanges);
    // A row shows the file name without its folder: "/media/Films/film 1.mkv" becomes "film
    // 1.mkv", followed by the kind.
    EXPECT_EQ(rows.front(), QStringLiteral("+  film 1.mkv  ·  film"));
    EXPECT_EQ(rows.back(), QStringLiteral("+  film 20.mkv  ·  film"));
    auto* more = section->findChild<QLabel*>(QStringLiteral("libraryDiffMoreLine"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    // 25 changes less the 20 shown.
    EXPECT_EQ(more->text(), QStringLiteral("+ 5 more"));

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(rowTexts(*section).isEmpty());
    // Closing hides the line but keeps the label, so the pointer found above is still good.
    EXPECT_FALSE(more->isVisible());
}

TEST_F(LibraryDiffSectionTest, ASectionOfTwentyHasNoMoreLineAndAnEmptyOneShowsNothing) {
    auto* full = new LibraryDiffSection(QStringLiteral("Removed"), addedFiles(20));
    auto* empty = new LibraryDiffSection(QStringLiteral("Reclassified"), {});
    show(full);
    // Placed in the window that is already shown, so the section's being invisible comes from its
    // having no changes and not from a missing parent.
    window->layout()->addWidget(empty);
    QTest::mouseClick(full->findChild<ChangeGroupHeader*>(), Qt::LeftButton);
    EXPECT_EQ(rowTexts(*full).size(), 20);
    EXPECT_EQ(full->findChild<QLabel*>(QStringLiteral("libraryDiffMoreLine")), nullptr);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(empty->findChild<ChangeGroupHeader*>(), nullptr);
}

}  // namespace
