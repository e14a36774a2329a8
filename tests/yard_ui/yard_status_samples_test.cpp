// The sample rows and badges that show the Yard's status colours outside the
// Yard (the appearance settings' preview).
#include "app/yard/ui/list/yard_status_samples.h"

#include "app/core/settings_store.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds the preview over a theme backed by a settings file in a temporary directory, shows it,
// then reads the widget tree back in three passes: captions, sample rows, loose badges. Rows are
// compared by position, so their order counts as well as their content.
TEST(YardStatusSamples, ThePreviewShowsThreeRowsWithTheMiddleOneSelectedAndThreeBadges) {
    QTemporaryDir dir;
    // The store, theme and window are destroyed in reverse order, so the window goes before the
    // theme it was given a pointer to.
    SettingsStore store(dir.filePath(u"look.json"_s));
    ThemeState theme(store);
    auto window = std::make_unique<QWidget>();
    installUiScope(window.get(), &theme, nullptr);
    QWidget* preview = yardStatusPreview(window.get());
    window->show();

    QStringList captions;
    for (const QLabel* label : preview->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) captions << label->text();
    EXPECT_EQ(captions, (QStringList{u"Preview"_s, u"List items:"_s, u"Status badges:"_s}));

    const auto tiles = preview->findChildren<YardStatusTile*>();
    // Fatal on a mismatch, because the loop below indexes tiles 0 to 2 directly.
    ASSERT_EQ(tiles.size(), 3);
    const std::vector<std::tuple<QString, QString, bool>> rows{
        {u"Show.S01E01.mkv"_s, u"Ready"_s, false},
        {u"Movie.2024.mkv"_s, u"Review"_s, true},
        {u"Another.S02E05.mkv"_s, u"Error"_s, false},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& [name, status, selected] = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(tiles[i]->findChild<QLabel*>(u"yard-status-tile-name"_s)->text(), name);
        EXPECT_EQ(tiles[i]->findChild<YardStatusBadge*>()->text(), status);
        EXPECT_EQ(tiles[i]->isSelectedSample(), selected);
    }
    QStringList badges;
    // Each tile holds a badge of its own; searching direct children only keeps those out of this
    // list.
    for (const YardStatusBadge* badge : preview->findChildren<YardStatusBadge*>(Qt::FindDirectChildrenOnly))
        badges << badge->text();
    EXPECT_EQ(badges, (QStringList{u"Ready"_s, u"Review"_s, u"Error"_s}));
}

}  // namespace
}  // namespace vlx
