#pragma once

#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/database_opener.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {

// A real encrypted library in a temporary application-data folder, its key in
// a real secure store (protected by a pass-through transform), and a settings
// store beside them.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString appData() const { return dir.filePath(QStringLiteral("data")); }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::shared_ptr<LibraryDatabase> database;
};

}  // namespace vlx::test
