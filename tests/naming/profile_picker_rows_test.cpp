/*
 * Checks the texts and selection state behind a rename profile picker, plus the list of original
 * file names read from the track record. The picker cases work on plain values: profiles built in
 * memory go through the row functions, and one ProfilePickerSelection is driven through list
 * loads, selects, saves and deletes, each step starting from the state the last one left. The
 * final case instead writes entries to a test database in a temporary directory and queries them
 * back, so it covers the stored order as well.
 */
#include "app/naming/routines/profile_picker_rows.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/routines/track_record_samples.h"
#include "app/naming/rules/rule_json.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace Qt::StringLiterals;

// The rules pass through encodeRenameRules, so the picker has to read its count back from the
// stored JSON text. Zero rules still encodes a proper empty list, unlike the broken text used
// further down.
RenameProfile profile(qint64 id, int rules, bool builtIn = false) {
    RenameProfile p;
    p.id = id;
    p.name = u"Profile %1"_s.arg(id);
    QList<RenameRule> list;
    for (int i = 0; i < rules; ++i) {
        RenameRule rule;
        rule.pattern = u"a"_s;
        list.append(rule);
    }
    p.rulesJson = encodeRenameRules(list);
    p.isBuiltIn = builtIn;
    return p;
}

TEST(ProfilePickerRows, RuleCountsAndTheActionsOfBuiltInAndOwnProfiles) {
    EXPECT_EQ(pickerRuleCountText(profile(1, 1)), u"1 rule"_s);
    EXPECT_EQ(pickerRuleCountText(profile(2, 3, true)), u"3 rules · built-in"_s);
    EXPECT_EQ(pickerRuleCountText(profile(3, 0)), u"0 rules"_s);
    auto broken = profile(4, 0);
    // Text that does not parse counts as no rules, so a damaged row still gets a label.
    broken.rulesJson = u"not json"_s;
    EXPECT_EQ(pickerRuleCountText(broken), u"0 rules"_s);

    const auto builtIn = profileRowActions(profile(5, 1, true));
    EXPECT_FALSE(builtIn.edit);
    EXPECT_FALSE(builtIn.remove);
    // Copying and exporting leave the profile itself untouched, so built-in profiles allow both.
    EXPECT_TRUE(builtIn.duplicate && builtIn.exportDocument);
    const auto own = profileRowActions(profile(6, 1));
    EXPECT_TRUE(own.edit && own.remove && own.duplicate && own.exportDocument);
}

TEST(ProfilePickerRows, TheSelectionGoesWhenItsProfileLeavesTheList) {
    const std::vector<RenameProfile> both{profile(1, 1), profile(2, 1)};
    const std::vector<RenameProfile> onlyFirst{profile(1, 1)};

    ProfilePickerSelection missing(7);
    missing.listLoaded(both);
    EXPECT_EQ(missing.id(), std::nullopt) << "an id no profile has is dropped at the first list";

    ProfilePickerSelection selection(2);
    selection.listLoaded(both);
    EXPECT_EQ(selection.id(), 2);
    EXPECT_EQ(selection.in(both)->name, u"Profile 2"_s);
    selection.listLoaded(onlyFirst);
    EXPECT_EQ(selection.id(), std::nullopt);

    selection.select(1);
    // forget clears the selection when the ids match, so forgetting 2 while 1 is selected changes
    // nothing.
    selection.forget(2);
    EXPECT_EQ(selection.id(), 1) << "deleting another profile keeps the selection";
    selection.forget(1);
    EXPECT_EQ(selection.id(), std::nullopt);

    // A list read before a save may still arrive after the save reported back.
    selection.selectSaved(9);
    // selectSaved grants the new id one list load without it: 9 survives this load and is dropped
    // by the next.
    selection.listLoaded(both);
    EXPECT_EQ(selection.id(), 9);
    selection.listLoaded(both);
    EXPECT_EQ(selection.id(), std::nullopt);
    // A load that does contain the saved id uses up that allowance, so 2 is dropped as soon as a
    // later list lacks it.
    selection.selectSaved(2);
    selection.listLoaded(both);
    selection.listLoaded(onlyFirst);
    EXPECT_EQ(selection.id(), std::nullopt);
}

TEST(ProfilePickerRows, ImportReportsNameTheCountsAndListEveryError) {
    const auto fine = pickerImportReport(2, 0, {});
    EXPECT_TRUE(fine.success);
    EXPECT_EQ(fine.title, u"Profile imported"_s);
    EXPECT_EQ(fine.text, u"Imported 2 profile(s) successfully."_s);

    // One skipped profile is enough to turn success off, even though another was imported. The
    // report adds the bullets to the error lines.
    const auto partly = pickerImportReport(1, 1, {u"Rule 1: bad pattern"_s, u"Rule 2: bad scope"_s});
    EXPECT_FALSE(partly.success);
    EXPECT_EQ(partly.title, u"Imported with warnings"_s);
    EXPECT_EQ(partly.text, u"Imported 1 profile(s). Skipped 1 due to errors:"_s);
    EXPECT_EQ(partly.errorLines, (QStringList{u"• Rule 1: bad pattern"_s, u"• Rule 2: bad scope"_s}));

    const auto none = pickerImportReport(0, 1, {u"Not a profile document"_s});
    EXPECT_EQ(none.title, u"Import failed"_s);
    EXPECT_EQ(none.text, u"No profiles were imported. Errors:"_s);
}

TEST(TrackRecordSamples, OriginalNamesComeNewestChangeFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto database = test::openTestDatabase(dir.path());
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // Saved in the order 0, 30, 10 minutes, so neither insertion order nor its reverse gives the
    // expected 30, 10, 0.
    const struct {
        const char* name;
        int minutes;
    } entries[] = {{"old.mkv", 0}, {"newest.mkv", 30}, {"middle.mkv", 10}};
    for (const auto& e : entries) {
        TrackRecordEntry entry;
        entry.sourcePath = u"/m/"_s + QString::fromLatin1(e.name);
        entry.targetPath = u"/m/renamed.mkv"_s;
        entry.originalFileName = QString::fromLatin1(e.name);
        entry.newFileName = u"renamed.mkv"_s;
        entry.sourceDirectory = u"/m"_s;
        entry.changedAt = base.addSecs(e.minutes * 60);
        entry.source = u"test"_s;
        entry.changeType = u"rename"_s;
        ASSERT_TRUE(saveTrackRecordEntry(*database, entry).has_value());
    }
    const auto names = database->run([](DbSession& session) { return trackRecordOriginalFileNames(session); });
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (QStringList{u"newest.mkv"_s, u"middle.mkv"_s, u"old.mkv"_s}));
    (void)closeLibraryDatabase(database);
}

}  // namespace
