// The name that fills an item's name box and the form in which a typed name is saved.
#include "app/naming/item_names.h"
#include "app/catalog/names/naming_text.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(ItemSaveName, CleansTheStemAndKeepsTheStoredExtension) {
    struct Case {
        QString typed;
        QString extension;
        QString expected;
    };
    // A typed extension that equals the stored one, whatever its case, is replaced by the stored
    // form; a missing or different one is left as typed. With nothing before it, .mkv is taken as
    // the stem and loses its dot, while a stem that cleans to nothing empties the whole name.
    const std::vector<Case> cases{
        {u"  Holiday: 2024.MKV "_s, u" .mkv "_s, u"Holiday 2024.mkv"_s},
        {u"Holiday 2024"_s, u".mkv"_s, u"Holiday 2024"_s},
        {u"Holiday.mp4"_s, u".mkv"_s, u"Holiday.mp4"_s},
        {u".mkv"_s, u".mkv"_s, u"mkv"_s},
        {u"///.mkv"_s, u".mkv"_s, QString()},
        {u"../a/b.mkv"_s, u".mkv"_s, u"ab.mkv"_s},
        {u"con.mkv"_s, u""_s, u"con.mkv"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(itemSaveName(c.typed, c.extension), c.expected) << c.typed.toStdString();
    }
    // The cut must fall between whole three-byte characters and still leave room for the
    // extension.
    const QString longStem = QString(u"\u6F22"_s).repeated(100);  // 300 bytes
    const QString capped = itemSaveName(longStem + u".mkv"_s, u".mkv"_s);
    EXPECT_LE(capped.toUtf8().size(), kMaxNameBytes);
    EXPECT_TRUE(capped.endsWith(u"\u6F22.mkv"_s)) << capped.toStdString();
}

// A blank proposal counts as none. The fallback cleans the file name in the same way as a typed
// one, so .MKV takes the stored lower-case form.
TEST(ItemDisplayName, TakesTheProposalElseTheCleanedFileName) {
    MediaItem item;
    item.fileName = u"holiday?.MKV"_s;
    item.extension = u".mkv"_s;
    item.newName = u"  Holiday (2024).mkv  "_s;
    EXPECT_EQ(itemDisplayName(item), u"Holiday (2024).mkv"_s);
    item.newName = u"   "_s;
    EXPECT_EQ(itemDisplayName(item), u"holiday.mkv"_s);
    item.newName.reset();
    item.fileName = u"notes:txt"_s;
    EXPECT_EQ(itemDisplayName(item), u"notestxt"_s);
}

}  // namespace
}  // namespace vlx
