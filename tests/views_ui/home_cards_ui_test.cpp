// The home screen's tool cards and "Customize dashboard" on screen
// (offscreen): the dialog edits a copy until Save, a drag on a row's handle
// reorders, and the cards follow the saved layout.
#include "app/core/settings_store.h"
#include "app/views/dashboard/home_cards/home_card_layout_state.h"
#include "app/views/ui/home_cards/customize_home_cards_dialog.h"
#include "app/views/ui/home_cards/home_tool_cards.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

class HomeCardsUiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QPushButton* buttonNamed(QWidget* parent, const QString& text) {
        for (QPushButton* button : parent->findChildren<QPushButton*>()) {
            if (button->text() == text && button->isVisible()) return button;
        }
        return nullptr;
    }

    std::vector<QString> rowOrder(CustomizeHomeCardsDialog& dialog) {
        std::vector<std::pair<int, QString>> rows;
        for (QWidget* row : dialog.findChildren<QWidget*>()) {
            if (row->objectName().startsWith(QStringLiteral("home-card-row-")) && row->isVisible()) {
                rows.emplace_back(row->y(), row->objectName().mid(14));
            }
        }
        std::sort(rows.begin(), rows.end());
        std::vector<QString> ids;
        for (const auto& row : rows) ids.push_back(row.second);
        return ids;
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    HomeCardLayoutState state{settings};
};

TEST_F(HomeCardsUiTest, DraggingTheLastRowToTheTopAndHidingACardChangeNothingUntilSave) {
    CustomizeHomeCardsDialog dialog(state, {});
    dialog.resize(460, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A drag starts on the third row's handle and ends over the first row.
    QWidget* third = dialog.findChild<QWidget*>(QStringLiteral("home-card-row-track_record"));
    QWidget* first = dialog.findChild<QWidget*>(QStringLiteral("home-card-row-switching_yard"));
    ASSERT_TRUE(third && first);
    QLabel* handle = third->findChild<QLabel*>();
    ASSERT_NE(handle, nullptr);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    const QPoint overFirst = handle->mapFromGlobal(first->mapToGlobal(QPoint(10, 2)));
    QMouseEvent move(QEvent::MouseMove, overFirst, handle->mapToGlobal(overFirst), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, overFirst);
    QApplication::sendPostedEvents();
    dialog.layout()->activate();

    const HomeCardLayout& copy = dialog.layoutCopy();
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[0].id, QStringLiteral("track_record"));
    EXPECT_EQ(copy[1].id, QStringLiteral("switching_yard"));
    for (std::size_t position = 0; position < copy.size(); ++position) {
        EXPECT_EQ(copy[position].order, static_cast<qint64>(position));
    }
    EXPECT_EQ(rowOrder(dialog), (std::vector<QString>{QStringLiteral("track_record"), QStringLiteral("switching_yard"),
                                                      QStringLiteral("corvanta")}));

    // Hiding a card keeps its place and locks its size.
    QWidget* corvanta = dialog.findChild<QWidget*>(QStringLiteral("home-card-row-corvanta"));
    corvanta->findChild<QCheckBox*>()->click();
    EXPECT_FALSE(corvanta->findChild<QComboBox*>()->isEnabled());
    EXPECT_FALSE(dialog.layoutCopy()[2].visible);
    EXPECT_EQ(dialog.layoutCopy()[2].order, 2);

    // Nothing reached the state or the settings before Save.
    EXPECT_EQ(state.layout(), defaultHomeCardLayout());
    EXPECT_FALSE(settings.getString(kHomeCardLayoutKey).has_value());

    buttonNamed(&dialog, QStringLiteral("Save"))->click();
    EXPECT_EQ(state.layout(), dialog.layoutCopy());
    EXPECT_EQ(loadHomeCardLayout(settings), dialog.layoutCopy());
}

TEST_F(HomeCardsUiTest, ResetThenCancelLeavesTheStoredLayout) {
    HomeCardLayout stored = movedHomeCard(defaultHomeCardLayout(), 2, 0);
    stored[1].size = HomeCardSize::kLarge;
    ASSERT_TRUE(state.saveHomeCardLayout(stored));

    CustomizeHomeCardsDialog dialog(state, {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.layoutCopy(), stored);
    buttonNamed(&dialog, QStringLiteral("Reset to defaults"))->click();
    EXPECT_EQ(dialog.layoutCopy(), defaultHomeCardLayout());
    buttonNamed(&dialog, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(state.layout(), stored);
    EXPECT_EQ(loadHomeCardLayout(settings), stored);
}

TEST_F(HomeCardsUiTest, TheHomeCardsFollowTheSavedLayoutAndSayWhenAllAreHidden) {
    std::vector<QString> opened;
    std::map<QString, HomeToolCard> cards;
    for (const QString& id :
         {QStringLiteral("switching_yard"), QStringLiteral("corvanta"), QStringLiteral("track_record")}) {
        cards[id] = {QIcon(), QStringLiteral("what it does"), QStringLiteral("card-") + id,
                     [&opened, id] { opened.push_back(id); }};
    }
    HomeToolCards home(state, cards);
    home.resize(900, 300);
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));

    auto shownCards = [&home] {
        QApplication::sendPostedEvents();
        std::vector<std::pair<int, QString>> found;
        for (QPushButton* button : home.findChildren<QPushButton*>()) {
            if (button->objectName().startsWith(QStringLiteral("card-")) && button->isVisible()) {
                found.emplace_back(button->mapTo(&home, QPoint()).x(), button->objectName().mid(5));
            }
        }
        std::sort(found.begin(), found.end());
        std::vector<QString> ids;
        for (const auto& card : found) ids.push_back(card.second);
        return ids;
    };
    EXPECT_EQ(shownCards(), (std::vector<QString>{QStringLiteral("switching_yard"), QStringLiteral("corvanta"),
                                                  QStringLiteral("track_record")}));

    HomeCardLayout layout = movedHomeCard(defaultHomeCardLayout(), 2, 0);
    layout[2].visible = false;
    ASSERT_TRUE(state.saveHomeCardLayout(layout));
    EXPECT_EQ(shownCards(), (std::vector<QString>{QStringLiteral("track_record"), QStringLiteral("switching_yard")}));
    home.findChild<QPushButton*>(QStringLiteral("card-track_record"))->click();
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("track_record")});

    for (HomeCardLayoutEntry& entry : layout) entry.visible = false;
    ASSERT_TRUE(state.saveHomeCardLayout(layout));
    EXPECT_TRUE(shownCards().empty());
    bool saysHidden = false;
    for (QLabel* label : home.findChildren<QLabel*>()) {
        saysHidden = saysHidden || (label->isVisible() && label->text() == QStringLiteral("All cards are hidden."));
    }
    EXPECT_TRUE(saysHidden);
    QPushButton* customize = buttonNamed(&home, QStringLiteral("Customize dashboard"));
    ASSERT_NE(customize, nullptr);
    customize->click();
    auto* dialog = home.findChild<CustomizeHomeCardsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

}  // namespace
}  // namespace vlx
