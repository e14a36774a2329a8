/*
 * Gives TV analysis tests a library in a temporary folder, a metadata stack and short helpers to
 * build, save and analyse items. A test usually saves some items first and then calls analyse,
 * which returns the changed item and leaves the log and stage texts in the fixture to be checked.
 * GoogleTest creates a new fixture object for each test, so saved items don't carry over.
 */
#pragma once

#include "app/catalog/names/path_text.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/analysis/tv_analysis.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/metadata_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {

// The TV analysis against a real encrypted library and the real metadata
// client talking to the fake service on 127.0.0.1.
class YardTvAnalysisTest : public ::testing::Test {
protected:
    static NamingSettingsSnapshot namingIn(const QString& language,
                                           const QString& multiEpisodeMode = QStringLiteral("first")) {
        return NamingSettingsSnapshot{QStringLiteral("Plex"),
                                      QStringLiteral("Plex"),
                                      language,
                                      QStringLiteral("tv=show;movie=in_place"),
                                      true,
                                      true,
                                      true,
                                      multiEpisodeMode,
                                      QStringLiteral("as_matched")};
    }

    static MediaItem itemAt(const QString& path) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = lastPathSegment(path);
        item.extension = QStringLiteral(".mkv");
        item.type = YardItemType::Tv;
        return item;
    }

    static QString harbourCandidates(qint64 id = 81189) {
        return QStringLiteral(
                   R"([{"id":%1,"_tvdbOnly":true,"name":"Harbour Lights","firstAired":"2004-09-12","image_url":""}])")
            .arg(id);
    }

    // Works on a copy, so the caller's item stays as it was and the row's id is available only as
    // the result.
    qint64 save(MediaItem item) {
        const auto saved = saveMediaItem(*database, item);
        EXPECT_TRUE(saved.has_value());
        return item.id;
    }

    // Analyses the item as the Switching Yard does, on this (worker) thread.
    MediaItem analyse(MediaItem item, const NamingSettingsSnapshot& settings, bool online = true) {
        // The log covers the latest analysis only, whereas stages keep adding up over all calls in
        // a test.
        log.clear();
        analyzeTvItem(
            *database, item, settings, [this](const QString& stage) { stages << stage; },
            online ? stack.proxy.get() : nullptr, log);
        return item;
    }

    // Members are built from top to bottom and destroyed in reverse, so the folder must be
    // declared before the database that is opened inside it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dir.path());
    MetadataStack stack;
    QStringList log;
    QStringList stages;
};

}  // namespace vlx::test
