// The notices of a failed background job on a library folder.
#include "app/catalog/roots/folder_job_notice.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(FolderJobNotice, NamesTheFolderAndWhatWasLeftDone) {
    const FolderJobNotice rescan = folderRescanFailureNotice(u"Films"_s, u"gone"_s);
    EXPECT_EQ(rescan.title, u"Could not scan Films again"_s);
    EXPECT_EQ(
        rescan.message,
        u"The folders you chose are saved. Scan the folder again; if it keeps failing, copy the details into a support message."_s);
    EXPECT_EQ(rescan.details, u"gone"_s);
}

}  // namespace
}  // namespace vlx
