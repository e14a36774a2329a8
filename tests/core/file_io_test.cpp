// The atomic file write on real files in a temporary folder: writers that
// race for one file, names that look like a temporary, and failures that
// must leave the file as it was.
#include "app/core/file_io.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class WriteFileAtomicallyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Every name in the folder, hidden ones included.
    QStringList names() const {
        QStringList found =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        found.sort();
        return found;
    }

    QTemporaryDir dir;
};

TEST_F(WriteFileAtomicallyTest, TwoWritersToOneFileBothSucceedAndItHoldsOneWholeContent) {
    const QString target = path(u"settings.json"_s);
    const QByteArray first(2 * 1024 * 1024, 'a');
    const QByteArray second(2 * 1024 * 1024, 'b');
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        std::latch start(2);
        Result<void> results[2];
        const auto writer = [&](int index, const QByteArray& content) {
            start.arrive_and_wait();
            results[index] = writeFileAtomically(target, content);
        };
        std::thread a(writer, 0, std::cref(first));
        std::thread b(writer, 1, std::cref(second));
        a.join();
        b.join();
        ASSERT_TRUE(results[0].has_value()) << round << ": " << results[0].error().toStdString();
        ASSERT_TRUE(results[1].has_value()) << round << ": " << results[1].error().toStdString();
        const QByteArray written = test::readFile(target);
        ASSERT_TRUE(written == first || written == second) << round << ": a mix of " << written.size() << " bytes";
    }
    EXPECT_EQ(names(), QStringList{u"settings.json"_s}) << "no temporary is left behind";
}

TEST_F(WriteFileAtomicallyTest, WhatLiesAtATemporaryLookingNameIsNeitherReplacedNorWrittenThrough) {
    const QString target = path(u"history.json"_s);
    const QString victim = test::writeFile(dir.path(), u"elsewhere/precious.txt"_s, "precious");
    struct Case {
        const char* name;
        std::function<void(const QString& at)> place;
        std::function<void(const QString& at)> check;
    };
    const Case cases[] = {
        {"a file of the user's",
         [](const QString& at) { test::writeFile(QFileInfo(at).path(), QFileInfo(at).fileName(), "mine"); },
         [](const QString& at) { EXPECT_EQ(test::readFile(at), "mine"); }},
        {"a link to another file", [&](const QString& at) { ASSERT_TRUE(QFile::link(victim, at)); },
         [&](const QString& at) {
             EXPECT_EQ(QFileInfo(at).symLinkTarget(), victim);
             EXPECT_EQ(test::readFile(victim), "precious");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fixedName = target + u".tmp"_s;
        c.place(fixedName);
        ASSERT_TRUE(writeFileAtomically(target, "new content").has_value());
        EXPECT_EQ(test::readFile(target), "new content");
        c.check(fixedName);
        ASSERT_TRUE(QFile::remove(fixedName));
    }
}

TEST_F(WriteFileAtomicallyTest, TheFileLandsWithTheAskedModeWhateverTheUmask) {
    const mode_t previousMask = ::umask(077);
    struct Case {
        const char* name;
        std::optional<unsigned> mode;
        mode_t expected;
    };
    for (const Case& item : {Case{"default", std::nullopt, 0600}, Case{"program", 0755u, 0755},
                             Case{"document", 0644u, 0644}}) {
        const QString target = path(QString::fromLatin1(item.name));
        const auto written = item.mode ? writeFileAtomically(target, "#!/bin/sh\n", *item.mode)
                                       : writeFileAtomically(target, "#!/bin/sh\n");
        ASSERT_TRUE(written.has_value()) << item.name;
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, item.expected) << item.name;
    }
    ::umask(previousMask);
    EXPECT_EQ(names(), (QStringList{u"default"_s, u"document"_s, u"program"_s}));
}

TEST_F(WriteFileAtomicallyTest, AFailedWriteLeavesTheFileAsItWasAndNoTemporary) {
    struct Case {
        const char* name;
        std::function<Result<void>()> write;
        std::function<void()> check;
    };
    const QString document = test::writeFile(dir.path(), u"document.json"_s, "as it was");
    const QString folder = path(u"folder.json"_s);
    test::writeFile(folder, u"inside.txt"_s, "inside");
    const Case cases[] = {
        {"the disk takes only part of it",
         [&] {
             const test::FileSizeLimit limit(64 * 1024);
             return writeFileAtomically(document, QByteArray(256 * 1024, 'x'));
         },
         [&] { EXPECT_EQ(test::readFile(document), "as it was"); }},
        {"a folder holds the name", [&] { return writeFileAtomically(folder, "replacement"); },
         [&] { EXPECT_EQ(test::readFile(folder + u"/inside.txt"_s), "inside"); }},
    };
    const QStringList before = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> written = c.write();
        ASSERT_FALSE(written.has_value());
        EXPECT_FALSE(written.error().isEmpty());
        c.check();
        EXPECT_EQ(names(), before) << "no temporary is left behind";
    }
}

}  // namespace
}  // namespace vlx
