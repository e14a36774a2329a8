// A smaller picture taking its original's place, and a converted copy taking
// a free name beside it, killed (SIGKILL of a real child process) at each
// point of the file work: after the next start settled what the kill cut
// off, the original is whole exactly once, where it was or where an active
// Track Record entry says it is; the new picture is at its name only with an
// entry that names it; and undoing everything gives the folder back as it
// was, byte for byte. Real files and a real encrypted library.
#include "app/file_changes/journalled/left_file_stamp.h"
#include "tests/support/rename_tree_fixture.h"
#include "tests/transcode_kill/kill_library_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kPhotoOriginal = "the original photo, every byte of it";
const QByteArray kPhotoSmaller = "the smaller photo";

struct PhotoKillCase {
    const char* mode;  // "replace", "copy", "icons", or "undo" of a replace
    const char* point;
    bool trashed = false;  // the start leaves the original in the trash, as the replace asked
};

class PhotoPlacementKillTest : public ::testing::TestWithParam<PhotoKillCase> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = test::killTestAppData(dir, u"Photos"_s, u"Photos"_s);
        ASSERT_FALSE(appData.isEmpty());
        picture = test::writeFile(dir.filePath(u"Photos/Beach"_s), u"IMG_0001.jpg"_s, kPhotoOriginal);
        smallerBytes = test::writeFile(appData, u"smaller.bin"_s, kPhotoSmaller);
        copies = dir.filePath(u"Photos/Beach/Converted"_s);
        QDir().mkpath(copies);
    }

    test::DriverRun drivePhoto(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    QStringList photosHolding(const QByteArray& bytes) const {
        return test::filesHoldingBytes({dir.filePath(u"Photos"_s)}, bytes);
    }
    QStringList partialLeftovers() const {
        QStringList found;
        QDirIterator it(dir.filePath(u"Photos"_s), {u".vlx-partial*"_s}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    }
    QStringList photoPlaces() const { return test::recordedPlaces(appData, "trashPath"); }
    int openPhotoSteps() const { return test::openJournalSteps(appData); }

    QTemporaryDir dir;
    QString appData;
    QString picture;
    QString smallerBytes;
    QString copies;
};

TEST_P(PhotoPlacementKillTest, TheOriginalIsWholeOnceTheNewPictureIsRecordedAndUndoGivesTheFolderBack) {
    const bool replace = QString::fromLatin1(GetParam().mode) == u"replace"_s;
    QStringList command{u"photo"_s, QString::fromLatin1(GetParam().mode), picture, smallerBytes};
    if (!replace) command << copies;
    const test::DriverRun killed = drivePhoto(command, QString::fromLatin1(GetParam().point));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();

    const test::DriverRun recovered = drivePhoto({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openPhotoSteps(), 0);
    EXPECT_EQ(partialLeftovers(), QStringList());
    const QStringList places = photoPlaces();
    const QStringList originals = photosHolding(kPhotoOriginal);
    ASSERT_EQ(originals.size(), 1) << originals.join(u", "_s).toStdString();
    if (GetParam().trashed) {
        EXPECT_TRUE(originals.front().contains(u"/.vlx-trash/"_s)) << originals.front().toStdString();
    }
    if (originals.front() != picture) {
        EXPECT_TRUE(places.contains(originals.front())) << originals.front().toStdString() << " is not recorded";
    }
    const QStringList placed = photosHolding(kPhotoSmaller);
    ASSERT_LE(placed.size(), 1) << placed.join(u", "_s).toStdString();
    if (!placed.isEmpty()) {
        EXPECT_TRUE(places.contains(placed.front())) << placed.front().toStdString() << " is not recorded";
        EXPECT_EQ(placed.front(), replace ? picture : QDir(copies).filePath(u"IMG_0001.jpg"_s));
    }

    const test::DriverRun undone = drivePhoto({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(picture), kPhotoOriginal);
    EXPECT_EQ(photosHolding(kPhotoOriginal), QStringList{picture});
    EXPECT_EQ(QDir(copies).entryList(QDir::Files), QStringList());
    EXPECT_EQ(openPhotoSteps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PhotoPlacementKillTest,
    ::testing::Values(PhotoKillCase{"replace", "partial-file-made:1"},
                      PhotoKillCase{"replace", "change-after-intent:1"},
                      PhotoKillCase{"replace", "photo-after-original-moved:1"},
                      PhotoKillCase{"replace", "change-after-intent:2"}, PhotoKillCase{"replace", "photo-after-swap:1"},
                      PhotoKillCase{"replace", "change-in-record:1"}, PhotoKillCase{"replace", "photo-after-record:1", true},
                      PhotoKillCase{"replace", "change-after-intent:3", true},
                      PhotoKillCase{"replace", "trash-after-move:1", true},
                      PhotoKillCase{"replace", "trash-after-note:1", true},
                      PhotoKillCase{"replace", "change-in-record:2", true},
                      PhotoKillCase{"copy", "partial-file-made:1"}, PhotoKillCase{"copy", "change-after-intent:1"},
                      PhotoKillCase{"copy", "change-in-record:1"}),
    [](const auto& info) {
        std::string name = std::string(info.param.mode) + "_" + info.param.point;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// The undo of a finished shrink, killed at each point of its one change (the
// smaller copy's trash step written down, taken, the original's step written
// down, taken, their record): after the next start the undo is whole (the
// original at its name, the smaller copy in the trash, no entry active) or
// not begun (the smaller copy at the name, the original in the trash where
// an active entry says), and the undo asked for again gives the original
// back.
class PhotoShrinkUndoKillTest : public PhotoPlacementKillTest {};

TEST_P(PhotoShrinkUndoKillTest, AKilledUndoIsWholeOrNotBegunAndTheNextUndoFinishes) {
    const test::DriverRun replaced = drivePhoto({u"photo"_s, u"replace"_s, picture, smallerBytes});
    ASSERT_TRUE(replaced.finished) << replaced.output.toStdString();

    const test::DriverRun killed = drivePhoto({u"undo"_s}, QString::fromLatin1(GetParam().point));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const test::DriverRun recovered = drivePhoto({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openPhotoSteps(), 0);
    const QStringList originals = photosHolding(kPhotoOriginal);
    const QStringList smaller = photosHolding(kPhotoSmaller);
    ASSERT_EQ(originals.size(), 1) << originals.join(u", "_s).toStdString();
    ASSERT_EQ(smaller.size(), 1) << smaller.join(u", "_s).toStdString();
    if (originals.front() == picture) {
        EXPECT_TRUE(smaller.front().contains(u"/.vlx-trash/"_s)) << smaller.front().toStdString();
        EXPECT_TRUE(test::activeTrackRecordEntries(appData).empty());
    } else {
        EXPECT_EQ(smaller.front(), picture);
        EXPECT_TRUE(photoPlaces().contains(originals.front())) << originals.front().toStdString();
    }

    const test::DriverRun undone = drivePhoto({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(photosHolding(kPhotoOriginal), QStringList{picture});
    EXPECT_TRUE(test::activeTrackRecordEntries(appData).empty());
    EXPECT_EQ(openPhotoSteps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, PhotoShrinkUndoKillTest,
                         ::testing::Values(PhotoKillCase{"undo", "change-after-intent:1"},
                                           PhotoKillCase{"undo", "trash-after-move:1"},
                                           PhotoKillCase{"undo", "photo-undo-after-trash:1"},
                                           PhotoKillCase{"undo", "change-after-intent:2"},
                                           PhotoKillCase{"undo", "photo-undo-after-original:1"},
                                           PhotoKillCase{"undo", "change-in-record:1"}),
                         [](const auto& info) {
                             std::string name = info.param.point;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// An icon set killed at each point of its file work (a temporary file just
// made, an icon's step written down, the set's record): after the next
// start no temporary file is left, every icon at its name is named by an
// active entry stamped with it, and undoing everything empties the folder.
class IconSetKillTest : public PhotoPlacementKillTest {};

TEST_P(IconSetKillTest, EveryIconLeftIsRecordedStampedAndUndone) {
    const QString icons = dir.filePath(u"Photos/Beach/Converted/IMG_0001 icons"_s);
    const test::DriverRun killed =
        drivePhoto({u"photo"_s, u"icons"_s, picture, smallerBytes, icons}, QString::fromLatin1(GetParam().point));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();

    const test::DriverRun recovered = drivePhoto({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openPhotoSteps(), 0);
    EXPECT_EQ(partialLeftovers(), QStringList());
    EXPECT_EQ(photosHolding(kPhotoOriginal), QStringList{picture});
    // Each icon's stamp, by its path, from the set's list or its own entry.
    QMap<QString, std::optional<FileStamp>> stamped;
    for (const TrackRecordEntry& entry : test::activeTrackRecordEntries(appData)) {
        const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString());
        if (!details.contains("files")) {
            stamped[entry.targetPath] = leftFileStampOf(entry.details);
            continue;
        }
        for (const auto& file : details["files"])
            stamped[QString::fromStdString(file["path"].get<std::string>())] =
                leftFileStampOf(QString::fromStdString(file.dump()));
    }
    for (const QString& icon : photosHolding(kPhotoSmaller)) {
        ASSERT_TRUE(stamped.contains(icon)) << icon.toStdString() << " is not recorded";
        EXPECT_FALSE(unlikeLeftFile(icon, stamped.value(icon).value_or(FileStamp{})))
            << icon.toStdString() << " is not stamped as it is";
    }

    const test::DriverRun undone = drivePhoto({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(QDir(icons).entryList(QDir::Files), QStringList());
    EXPECT_EQ(photosHolding(kPhotoOriginal), QStringList{picture});
    EXPECT_EQ(openPhotoSteps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, IconSetKillTest,
                         ::testing::Values(PhotoKillCase{"icons", "partial-file-made:2"},
                                           PhotoKillCase{"icons", "change-after-intent:1"},
                                           PhotoKillCase{"icons", "change-after-intent:3"},
                                           PhotoKillCase{"icons", "change-in-record:1"}),
                         [](const auto& info) {
                             std::string name = info.param.point;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(PhotoPlacementDriverTest, AnUninterruptedReplaceTrashesTheOriginalUnderOneEntryThatUndoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appData = dir.filePath(u"appdata"_s);
    QDir().mkpath(appData);
    (void)closeLibraryDatabase(test::openTestDatabase(appData));
    const QString picture = test::writeFile(dir.filePath(u"Beach"_s), u"IMG_0001.jpg"_s, kPhotoOriginal);
    const QString bytes = test::writeFile(appData, u"smaller.bin"_s, kPhotoSmaller);
    const QString driver = QStringLiteral(VLX_TRANSCODE_KILL_DRIVER);

    const test::DriverRun run = test::runRenameDriver(driver, {appData, u"photo"_s, u"replace"_s, picture, bytes});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(test::readFile(picture), kPhotoSmaller);
    auto database = test::openTestDatabase(appData);
    auto entries = database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session); });
    (void)closeLibraryDatabase(database);
    ASSERT_TRUE(entries && entries->size() == 1);
    const auto details = nlohmann::json::parse(entries->front().details.value_or(QString()).toStdString());
    const QString trashed = QString::fromStdString(details.at("trashPath").get<std::string>());
    EXPECT_TRUE(trashed.contains(u"/.vlx-trash/"_s)) << trashed.toStdString();
    EXPECT_EQ(test::readFile(trashed), kPhotoOriginal);

    const test::DriverRun undone = test::runRenameDriver(driver, {appData, u"undo"_s});
    ASSERT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(picture), kPhotoOriginal);
}

}  // namespace
}  // namespace vlx
