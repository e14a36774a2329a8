// The curated model catalogue: what it refuses, drops and keeps, and the
// English model of the distribution's package counting as installed.
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/speech/installed_models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The version is inserted as raw JSON, so a caller can pass a quoted one to get a string instead
// of a number. Several profiles must come already joined by commas.
QByteArray catalogueWith(const QByteArray& profiles, const QByteArray& version = "1") {
    return "{\"schema\":\"vlx-model-profiles\",\"version\":" + version + ",\"profiles\":[" + profiles + "]}";
}

// This profile has neither a license nor a file list, and its size has a fraction; the reader must
// cope with all three.
const QByteArray kGood = R"({"profile_id":"a","display_name":"A","model_family":"whisper","model_version":"1",
    "role":"asr","tier":"essentials","size_bytes":1000.7})";

TEST(ModelCatalog, RefusesWrongDocumentsWhole) {
    // The version must be a whole number as written: 1.0 is refused although its value equals 1,
    // and so is the string "1".
    for (const QByteArray& version : {QByteArray("4"), QByteArray("0"), QByteArray("\"1\""), QByteArray("1.0")}) {
        EXPECT_FALSE(vlx::readModelCatalog(catalogueWith(kGood, version))) << version.constData();
    }
    // A value of the wrong JSON type, here a number as the role, refuses the whole document, even
    // with a good profile before it. A string that is merely not a known value costs only its own
    // profile, as the next test shows.
    EXPECT_FALSE(vlx::readModelCatalog(catalogueWith(kGood + R"(,{"profile_id":"b","role":1})")));
    EXPECT_FALSE(vlx::readModelCatalog("[]"));
}

TEST(ModelCatalog, DropsBadProfilesAndEmptiesBadFileLists) {
    // The checksum is in capitals here and must be stored in lower case.
    const QByteArray file = R"({"name":"model.bin","url":"https://h/m","sha256":")" + QByteArray(64, 'A') + "\"}";
    const QByteArray badName = R"({"name":".hidden","url":"https://h/m","sha256":")" + QByteArray(64, 'a') + "\"}";
    // Of the five profiles, b goes because "ASR" is not the exact role "asr", and c because its
    // tier is not known. That leaves a, d and e at indexes 0, 1 and 2.
    const auto read = vlx::readModelCatalog(catalogueWith(
        kGood + R"(,{"profile_id":"b","display_name":"B","model_family":"whisper","model_version":"1","role":"ASR",
        "tier":"essentials"},{"profile_id":"c","display_name":"C","model_family":"whisper","model_version":"1",
        "role":"asr","tier":"power-user"},{"profile_id":"d","display_name":"D","model_family":"whisper",
        "model_version":"1","role":"asr","tier":"maximum","hf_repo":"r","files":[)" +
        file + R"(]},{"profile_id":"e","display_name":"E","model_family":"other","model_version":"1","role":"asr",
        "tier":"recommended","files":[)" +
        file + "," + badName + "]}"));
    ASSERT_TRUE(read);
    const auto& profiles = read->profiles();
    ASSERT_EQ(profiles.size(), 3u);
    // The fraction is cut off, not rounded: 1000.7 gives 1000.
    EXPECT_EQ(profiles[0].sizeBytes, 1000);
    EXPECT_EQ(profiles[0].license, QStringLiteral("unknown"));
    EXPECT_EQ(profiles[1].files.size(), 1u);
    EXPECT_EQ(profiles[1].files[0].sha256, QString(64, u'a'));
    EXPECT_FALSE(profiles[1].isReadyToShip()) << "no pinned commit";
    // One bad name empties the whole list, the good file included, but the profile itself stays.
    EXPECT_TRUE(profiles[2].files.empty());
    EXPECT_EQ(read->asrProfiles().size(), 2u) << "only the whisper family runs";
}

TEST(ModelCatalog, TheShippedCatalogueHasTheEnglishModelInstalledFromItsPackage) {
    // Loading comes before the lookups and must succeed, or they would say nothing about the
    // shipped catalogue.
    const vlx::Result<void> loaded = vlx::CuratedModels::ensureLoaded();
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    const vlx::CuratedModels& shipped = vlx::CuratedModels::shipped();
    const vlx::ModelProfile* english = shipped.find(QStringLiteral("pocketsphinx-en-us"));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->languageSupport.validated, QStringList{QStringLiteral("en")});

    QTemporaryDir folder;
    // The second member maps a profile id to a folder outside the models root. The root itself
    // does not exist yet, which counts as no downloads and not as an error.
    vlx::ModelStore store{folder.filePath(QStringLiteral("models")),
                          {{english->profileId, QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us")}}};
    EXPECT_EQ(*vlx::installedAsrSet(store, shipped), std::set<QString>{english->profileId});
    EXPECT_EQ(*vlx::installedPath(store, *english), QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us/mdef"));
    // With the same root but no package folder nothing is installed, so the result above came from
    // the package alone.
    EXPECT_TRUE(vlx::installedAsrSet(vlx::ModelStore{store.modelsRoot, {}}, shipped)->empty());

    // A models root that cannot be listed tells nothing of the downloads.
    QFile(store.modelsRoot).open(QIODevice::WriteOnly);
    // The root is now a plain file. The lookup fails as a whole, even though the package's model
    // could still be named.
    const auto unreadable = vlx::installedAsrSet(store, shipped);
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error(), QDir::toNativeSeparators(store.modelsRoot) + QStringLiteral(" is not a folder."));
}

TEST(ModelCatalog, LookingForAModelsFileMakesNoFolder) {
    QTemporaryDir folder;
    const vlx::ModelStore store{folder.filePath(QStringLiteral("models")), {}};
    vlx::ModelProfile profile;
    profile.profileId = QStringLiteral("p");
    profile.hfFile = QStringLiteral("model.bin");
    const auto path = vlx::installedPath(store, profile);
    ASSERT_TRUE(path);
    // The path is put together from the root, the profile id and the file name; the file need not
    // be there.
    EXPECT_EQ(*path, folder.filePath(QStringLiteral("models/p/model.bin")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("models"))));
    // Creating the folder is a separate step, which a caller that wants to write there has to ask
    // for.
    EXPECT_TRUE(QFileInfo(vlx::ensureModelFolder(store, profile)).isDir());
}

TEST(ModelCatalog, APartialFileIsNotInstalledAndRemovingFoldersAreNeverChosen) {
    QTemporaryDir folder;
    const vlx::ModelStore store{folder.path(), {}};
    vlx::ModelProfile profile;
    profile.profileId = QStringLiteral("p");
    profile.modelFamily = QStringLiteral("whisper");
    profile.hfFile = QStringLiteral("model.bin");
    const vlx::CuratedModels catalogue({profile});
    QDir().mkpath(folder.filePath(QStringLiteral("p")));
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves an
    // empty file behind.
    QFile(folder.filePath(QStringLiteral("p/model.bin.partial"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(vlx::installedAsrSet(store, catalogue)->empty());
    // An empty file under the final name is enough for this profile, which states no size; only
    // the ".partial" name kept it out before.
    QFile(folder.filePath(QStringLiteral("p/model.bin"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(vlx::installedAsrSet(store, catalogue)->size(), 1u);

    // Both folders hold a model.bin and an .spm file, so the suffix of x.removing is what rules it
    // out. The capitals in TOKEN.SPM show that letter case does not matter, and p is no candidate
    // because it has no .spm file.
    for (const char* name : {"x.removing/model.bin", "x.removing/tokenizer.spm", "y/model.bin", "y/TOKEN.SPM"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // Opening a file for writing does not create its parent folders, so they must be made
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile(path).open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(vlx::findTranslationModelDir(store), folder.filePath(QStringLiteral("y")));
    // The cleanup deletes the marked folder with its contents and leaves the others alone.
    vlx::clearRemovingFolders(store);
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("x.removing"))).exists());
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("y"))).exists());
}

}  // namespace
