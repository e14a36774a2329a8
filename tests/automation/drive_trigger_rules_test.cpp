// The rules of the drive-attached trigger dialog and of a drive trigger's
// status line: names, the generic-serial warning, matching and folders.
#include "app/automation/pipeline_screens/drive_trigger_rules.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Volume, name and size stay unset, so a test fills in just what it is about.
RemovableDrive drive(const QString& serial, int partition, const QString& root = u"/media/you/USB"_s) {
    RemovableDrive made;
    made.serial = serial;
    made.partition = partition;
    made.root = root;
    return made;
}

TEST(DriveTriggerRulesTest, ADriveIsNamedByLabelDiskAndDecimalSize) {
    struct Case {
        QString volume, name;
        std::optional<qint64> size;
        QString shown;
    };
    // Sizes are decimal: 7'500'000'000 bytes keep their fraction as 7.5 GB, while 15.6 GB is
    // rounded to 16. A label equal to the disk name is shown once. A size of 0 counts as unknown,
    // so the last drive has nothing left to show but its serial.
    const std::vector<Case> cases{
        {u"BACKUP"_s, u"USB DISK"_s, 64'000'000'000, u"BACKUP on USB DISK (64 GB)"_s},
        {{}, {}, 7'500'000'000, u"7.5 GB"_s},
        {u"CARD"_s, u"CARD"_s, 15'600'000'000, u"CARD (16 GB)"_s},
        {{}, u"Cruzer"_s, std::nullopt, u"Cruzer"_s},
        {{}, {}, 0, u"4C530001"_s},
    };
    for (const Case& c : cases) {
        RemovableDrive d = drive(u"4C530001"_s, 1);
        d.volume = c.volume;
        d.name = c.name;
        d.size = c.size;
        EXPECT_EQ(driveDisplayName(d), c.shown);
    }
    // The key trims and lowercases the serial, then appends the partition after "#".
    EXPECT_EQ(driveKey(drive(u"  4C53AB "_s, 2)), u"4c53ab#2"_s);
    EXPECT_EQ(driveRowDetail(drive(u"4C53"_s, 2)), u"At /media/you/USB · partition 2 · serial 4C53"_s);
    // Partition 0 means none is known, so the detail leaves that part out.
    EXPECT_EQ(driveRowDetail(drive(u"4C53"_s, 0)), u"At /media/you/USB · serial 4C53"_s);
}

TEST(DriveTriggerRulesTest, SerialsOtherDrivesMayShareAreGeneric) {
    // Length alone does not decide: "123456789ABC" is generic, while "1234567890AB" below, just as
    // long, is not.
    for (const QString& serial : {u"AB12C"_s, u"AAAA-BBBB"_s, u"0000X0000Y00Z0Q0"_s, u"123456789ABC"_s, u"0000000000"_s})
        EXPECT_TRUE(isGenericDriveSerial(serial)) << serial.toStdString();
    for (const QString& serial : {u"4C530001230917117524"_s, u"1234567890AB"_s, u"AA0B1C2D3E"_s})
        EXPECT_FALSE(isGenericDriveSerial(serial)) << serial.toStdString();
}

TEST(DriveTriggerRulesTest, ATriggerFindsItsDriveBySerialAndPartition) {
    const std::vector<RemovableDrive> drives{drive(u"4C53AB"_s, 1, u"/media/a"_s), drive(u"4C53AB"_s, 2, u"/media/b"_s)};
    PipelineTrigger trigger;
    trigger.kind = PipelineTriggerKind::DriveAttached;
    trigger.serial = u" 4c53ab"_s;
    // Partition 0 in a trigger accepts any partition, so the first drive with the serial wins. The
    // serial matches despite its blank and lower case.
    trigger.partition = 0;
    EXPECT_EQ(driveAttachedLine(trigger, drives), u"Attached now at /media/a."_s);
    trigger.partition = 2;
    EXPECT_EQ(driveAttachedLine(trigger, drives), u"Attached now at /media/b."_s);
    // Once a partition is set, a matching serial is not enough.
    trigger.partition = 3;
    EXPECT_EQ(driveAttachedLine(trigger, drives), u"Not attached now. Attach it to change the folder."_s);
}

TEST(DriveTriggerRulesTest, AFolderIsKeptRelativeToTheDriveAndRefusedElsewhere) {
    RemovableDrive usb = drive(u"4C53AB"_s, 1, u"/media/you/USB"_s);
    usb.volume = u"USB"_s;
    // The root itself is a valid choice and is kept as an empty relative path.
    EXPECT_EQ(std::get<QString>(folderOnDrive(u"/media/you/USB/"_s, usb)), QString());
    EXPECT_EQ(std::get<QString>(folderOnDrive(u"/media/you/USB/TV/New"_s, usb)), u"TV/New"_s);
    // The first path shares the root's text but names a sibling folder, the second is the parent,
    // and the third starts inside and climbs out through "..". Comparing plain prefixes would let
    // the first and the third pass.
    for (const QString& elsewhere : {u"/media/you/USB2/TV"_s, u"/media/you"_s, u"/media/you/USB/../Other"_s}) {
        const auto refused = folderOnDrive(elsewhere, usb);
        ASSERT_TRUE(std::holds_alternative<DriveFolderRefused>(refused)) << elsewhere.toStdString();
        EXPECT_EQ(std::get<DriveFolderRefused>(refused).message,
                  u"That folder is not on USB. Pick a folder inside /media/you/USB."_s);
    }
    const PipelineTriggerChanges changes = driveTriggerChanges({usb, u"TV"_s});
    // The stored serial keeps the drive's own capitals, unlike the lowercased key.
    EXPECT_EQ(changes.serial, u"4C53AB"_s);
    EXPECT_EQ(changes.partition, 1);
    EXPECT_EQ(changes.label, u"USB"_s);
    EXPECT_EQ(changes.folder, u"TV"_s);
}

}  // namespace
}  // namespace vlx
