// The one-line texts of the library diff's changes and the sizes of growth.
#include "app/yard/library_diff/library_diff_change_text.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(LibraryDiffChangeText, SizeDifferencesUseTheLargestUnitTheyReach) {
    struct Case {
        qint64 bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {5368709120, "5.00 GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(librarySizeDifferenceText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST(LibraryDiffChangeText, EachChangeReadsAsItsSignTheNameAndWhatChanged) {
    const auto entry = [](LibraryDiffChange change) {
        LibraryDiffEntry e;
        e.path = u"/media/TV/Show/show.s01e01.mkv"_s;
        e.kind = u"episode"_s;
        e.change = change;
        return e;
    };
    struct Case {
        const char* what;
        LibraryDiffEntry entry;
        const char* text;
    };
    LibraryDiffEntry preferredName = entry(LibraryDiffChange::added);
    preferredName.storedName = u" Show.S01E01.mkv "_s;
    LibraryDiffEntry otherStoredName = entry(LibraryDiffChange::added);
    otherStoredName.storedName = u"Something else.mkv"_s;
    LibraryDiffEntry reclassified = entry(LibraryDiffChange::reclassified);
    reclassified.kindBefore = u"film"_s;
    LibraryDiffEntry grewAndMatched = entry(LibraryDiffChange::metadataChanged);
    grewAndMatched.sizeBefore = 1000;
    grewAndMatched.sizeNow = 2536;
    grewAndMatched.matchNow = u"The Show"_s;
    LibraryDiffEntry shrankAndLostMatch = entry(LibraryDiffChange::metadataChanged);
    shrankAndLostMatch.sizeBefore = 2048;
    shrankAndLostMatch.sizeNow = 1024;
    shrankAndLostMatch.matchBefore = u"The Show"_s;
    LibraryDiffEntry unchanged = entry(LibraryDiffChange::metadataChanged);
    unchanged.sizeBefore = 500;
    unchanged.sizeNow = 500;
    unchanged.matchBefore = u"The Show"_s;
    unchanged.matchNow = u"The Show"_s;
    LibraryDiffEntry oneSizeUnknown = entry(LibraryDiffChange::metadataChanged);
    oneSizeUnknown.sizeNow = 500;

    const Case cases[] = {
        {"added", entry(LibraryDiffChange::added), "+  show.s01e01.mkv  ·  episode"},
        {"stored name in other case wins", preferredName, "+  Show.S01E01.mkv  ·  episode"},
        {"another stored name is ignored", otherStoredName, "+  show.s01e01.mkv  ·  episode"},
        {"removed", entry(LibraryDiffChange::removed), "−  show.s01e01.mkv  ·  was episode"},
        {"reclassified", reclassified, "↻  show.s01e01.mkv  ·  film → episode"},
        {"grew, matched", grewAndMatched, "Δ  show.s01e01.mkv  ·  +2 KB  ·  match ? → The Show"},
        {"shrank, lost match", shrankAndLostMatch, "Δ  show.s01e01.mkv  ·  −1 KB  ·  match The Show → ?"},
        {"nothing to say", unchanged, "Δ  show.s01e01.mkv"},
        {"one size unknown", oneSizeUnknown, "Δ  show.s01e01.mkv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(libraryDiffChangeText(c.entry), QString::fromUtf8(c.text)) << c.what;
    }
}

}  // namespace
}  // namespace vlx
