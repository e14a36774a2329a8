/*
 * Drives a real LanguagePicker widget and checks both what it shows and what it hands back. The
 * fixture gives the picker a callback that appends each changed list to `handed`, so the last
 * entry there is the newest choice. Each test starts with `open`, because `click` and `addable`
 * work on the picker it makes.
 */
#include "app/identify/ui/language_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class LanguagePickerTest : public ::testing::Test {
protected:
    LanguagePicker& open(QStringList chosen, QStringList offered) {
        picker = std::make_unique<LanguagePicker>(
            QStringLiteral("Keep audio in"),
            QStringLiteral("The first language becomes the default track. Audio in other languages is dropped."),
            QStringLiteral("audio"), std::move(chosen), std::move(offered),
            [this](const QStringList& changed) { handed.push_back(changed); });
        return *picker;
    }
    // Notes how many lists were handed over before the press, then runs the event loop until one
    // more arrives, so `handed.back()` is fresh when the helper returns. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void click(const QString& name) {
        auto* button = picker->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        const std::size_t before = handed.size();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handed.size() > before; }, 2000));
    }
    QStringList addable() const {
        QStringList labels;
        for (int i = 0; i < picker->addBox()->count(); ++i) labels << picker->addBox()->itemText(i);
        return labels;
    }

    std::unique_ptr<LanguagePicker> picker;
    std::vector<QStringList> handed;
};

TEST_F(LanguagePickerTest, ChipsMoveToTheFrontAndGoAndTheLastOneGoneWarns) {
    open({QStringLiteral("jpn"), QStringLiteral("eng")}, {QStringLiteral("eng"), QStringLiteral("jpn")});
    // The chip already in front gets no button to move it there.
    EXPECT_EQ(picker->findChild<QToolButton*>(QStringLiteral("language-first-jpn")), nullptr);
    // Both offered languages are chosen, so nothing is left to add.
    EXPECT_FALSE(picker->addBox()->isEnabled());

    click(QStringLiteral("language-first-eng"));
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), (QStringList{QStringLiteral("eng"), QStringLiteral("jpn")}));
    EXPECT_EQ(picker->chosen(), handed.back());

    click(QStringLiteral("language-remove-eng"));
    click(QStringLiteral("language-remove-jpn"));
    EXPECT_EQ(handed.back(), QStringList());
    EXPECT_EQ(picker->helpLine()->text(), QStringLiteral("No languages kept: every audio track would be dropped."));
    EXPECT_TRUE(picker->addBox()->isEnabled());
    EXPECT_EQ(picker->addBox()->placeholderText(), QStringLiteral("Choose a language"));
}

TEST_F(LanguagePickerTest, TheDropDownOffersWhatIsNotChosenByNameOrInCapitals) {
    open({QStringLiteral("eng")}, {QStringLiteral("eng"), QStringLiteral("fre"), QStringLiteral("xyz")});
    EXPECT_EQ(addable(), (QStringList{QStringLiteral("French (fre)"), QStringLiteral("XYZ")}));
    EXPECT_EQ(picker->addBox()->placeholderText(), QStringLiteral("Add a language"));
    EXPECT_EQ(picker->helpLine()->text(),
              QStringLiteral("The first language becomes the default track. Audio in other languages is dropped."));

    // Emits the signal directly, since setting the index from code would not emit `activated`.
    // Index 1 is the second entry, XYZ, so xyz goes behind eng and French alone stays on offer.
    picker->addBox()->activated(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handed.empty(); }, 2000));
    EXPECT_EQ(handed.back(), (QStringList{QStringLiteral("eng"), QStringLiteral("xyz")}));
    EXPECT_EQ(addable(), QStringList{QStringLiteral("French (fre)")});
}

}  // namespace
}  // namespace vlx::test
