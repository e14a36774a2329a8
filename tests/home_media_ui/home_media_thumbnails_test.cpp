// The Home media thumbnails with a tile maker standing in for the photos
// area's: of the finished pictures only the most recent few hundred are kept,
// and a tile still waiting for its picture is never one of those let go.
#include "app/home_media/ui/home_media_thumbnails.h"

#include <QHash>
#include <QListView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace vlx;

class HomeMediaThumbnailsTest : public testing::Test {
protected:
    void SetUp() override {
        homeMediaTileHook().fill(
            [this](const QString&, const QString& path, double side, std::function<void()> changed) {
                ++made[path];
                arrivals.push_back(std::move(changed));
                auto* tile = new QWidget;
                tile->resize(static_cast<int>(side), static_cast<int>(side));
                return tile;
            });
    }
    void TearDown() override { homeMediaTileHook().clear(); }

    QListView view;
    HomeMediaThumbnails* thumbnails = new HomeMediaThumbnails(&view);
    QHash<QString, int> made;
    std::vector<std::function<void()>> arrivals;
};

TEST_F(HomeMediaThumbnailsTest, ATileStillWaitingIsKeptWhenFinishedPicturesAreLetGo) {
    const QString waiting = QStringLiteral("/photos/waiting.jpg");
    thumbnails->picture(QStringLiteral("Image"), waiting, 64);
    arrivals.clear();
    for (int i = 0; i < 401; ++i) {
        const QString path = QStringLiteral("/photos/%1.jpg").arg(i);
        thumbnails->picture(QStringLiteral("Image"), path, 64);
        arrivals.back()();
    }
    thumbnails->dropUnseen([](const QString&) { return true; });

    thumbnails->picture(QStringLiteral("Image"), waiting, 64);
    EXPECT_EQ(made.value(waiting), 1);
    // The finished picture used least recently went instead and is made again.
    thumbnails->picture(QStringLiteral("Image"), QStringLiteral("/photos/0.jpg"), 64);
    EXPECT_EQ(made.value(QStringLiteral("/photos/0.jpg")), 2);
    thumbnails->picture(QStringLiteral("Image"), QStringLiteral("/photos/1.jpg"), 64);
    EXPECT_EQ(made.value(QStringLiteral("/photos/1.jpg")), 1);
}

}  // namespace
