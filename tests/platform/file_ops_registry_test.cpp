/*
 * Exercises the registry that grants a target path to one holder at a time. reserveTargetPath
 * yields a reservation or nothing when the path is held, and a reservation gives its path back
 * when it is released or destroyed. Each test therefore declares its own registry before the
 * reservations, so that it outlives them. The last test covers the texts shown to the user.
 */
#include "app/platform/file_ops/target_path_registry.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using namespace vlx;

namespace {

TEST(TargetPathRegistryTest, TwoSpellingsOfOnePathAreOneReservation) {
    TargetPathRegistry registry;
    auto first = reserveTargetPath(QStringLiteral("/media/TV/Show/Show.mkv"), registry);
    ASSERT_TRUE(first);
    // "." drops out, "Show/.." cancels itself and "//" counts as one slash, which leaves
    // /media/TV/Show/Show.mkv, the path already held.
    EXPECT_FALSE(reserveTargetPath(QStringLiteral("/media/TV/./Show/../Show//Show.mkv"), registry));
    first->release();
    EXPECT_TRUE(reserveTargetPath(QStringLiteral("/media/TV/./Show/../Show//Show.mkv"), registry));
}

TEST(TargetPathRegistryTest, ARelativePathIsTheSameKeyAsItsAbsoluteForm) {
    TargetPathRegistry registry;
    auto relative = reserveTargetPath(QStringLiteral("Show.mkv"), registry);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->key(), QDir::current().absoluteFilePath(QStringLiteral("Show.mkv")));
    EXPECT_FALSE(reserveTargetPath(QDir::current().absoluteFilePath(QStringLiteral("Show.mkv")), registry));
}

// On Linux show.mkv and Show.mkv are two files; holding one does not hold the other.
TEST(TargetPathRegistryTest, NamesThatDifferInCaseAreTwoReservations) {
    TargetPathRegistry registry;
    auto lower = reserveTargetPath(QStringLiteral("/media/show.mkv"), registry);
    auto upper = reserveTargetPath(QStringLiteral("/media/Show.mkv"), registry);
    EXPECT_TRUE(lower);
    EXPECT_TRUE(upper);
}

TEST(TargetPathRegistryTest, ASecondReleaseLeavesTheNextHolderAlone) {
    TargetPathRegistry registry;
    const QString path = QStringLiteral("/media/Show.mkv");
    auto first = reserveTargetPath(path, registry);
    ASSERT_TRUE(first);
    first->release();
    auto third = reserveTargetPath(path, registry);
    ASSERT_TRUE(third);
    // `first` was released before, and `third` now holds the same path. A release that went by the
    // path alone would free it under its new holder.
    releaseTargetPath(*first);
    EXPECT_TRUE(first->released());
    EXPECT_TRUE(registry.isReserved(path));
    EXPECT_FALSE(reserveTargetPath(path, registry));
}

TEST(TargetPathRegistryTest, AReservationIsGivenBackWhenItsHolderEnds) {
    TargetPathRegistry registry;
    const QString path = QStringLiteral("/media/Show.mkv");
    {
        auto held = reserveTargetPath(path, registry);
        ASSERT_TRUE(held);
        // The move hands the duty to release over to `movedTo`; from here on `held` contains a
        // reservation that owns nothing.
        TargetPathReservation movedTo = std::move(*held);
        EXPECT_TRUE(registry.isReserved(path));
        held.reset();
        EXPECT_TRUE(registry.isReserved(path)) << "the moved-from reservation gave back what it no longer holds";
    }
    // `movedTo` ended with the block and gave the path back.
    EXPECT_FALSE(registry.isReserved(path));
}

// Eight workers keep reserving four targets: no target ever has two holders,
// and nothing stays held once they are done.
TEST(TargetPathRegistryTest, EightThreadsNeverHoldOneTargetTogether) {
    TargetPathRegistry registry;
    const std::array<QString, 4> targets = {QStringLiteral("/m/a.mkv"), QStringLiteral("/m/b.mkv"),
                                            QStringLiteral("/m/c.mkv"), QStringLiteral("/m/d.mkv")};
    // Holders of each target as the workers count them, independent of the registry under test.
    std::array<std::atomic<int>, 4> holders{};
    std::atomic<int> overlaps{0};
    std::atomic<int> granted{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&, w] {
            for (int round = 0; round < 2000; ++round) {
                // Worker and round are added, so workers 1 and 5 both ask for target 3 in round 2
                // (3 % 4 and 7 % 4), and each worker passes through all four targets.
                const size_t which = static_cast<size_t>(w + round) % targets.size();
                auto reservation = reserveTargetPath(targets[which], registry);
                if (!reservation) continue;
                ++granted;
                // fetch_add returns the count before the addition; anything but 0 means that
                // another worker holds the target now.
                if (holders[which].fetch_add(1) != 0) ++overlaps;
                // Gives other threads a chance to run while the target is held, which makes an
                // overlap likelier to show.
                std::this_thread::yield();
                // Counted down before the reservation ends with this round. The other way round,
                // the next holder could come in first and be counted as an overlap.
                holders[which].fetch_sub(1);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(granted.load(), 0);
    for (const QString& target : targets) EXPECT_FALSE(registry.isReserved(target)) << target.toStdString();
}

TEST(TargetPathRegistryTest, MessagesNameTheLastSegmentOfThePath) {
    EXPECT_EQ(concurrentRenameMessage(QStringLiteral("/media/TV/Show - S01E01.mkv")),
              QStringLiteral("Another file is being renamed to \"Show - S01E01.mkv\" at the same time, so this one was "
                             "left where it was. Nothing was overwritten."));
    EXPECT_EQ(concurrentRenameMessage(QStringLiteral("/media/Films/Film (2020).mkv"), QStringLiteral("moved")),
              QStringLiteral("Another file is being moved to \"Film (2020).mkv\" at the same time, so this one was "
                             "left where it was. Nothing was overwritten."));
    // A backslash is an ordinary character in a Linux file name, so only the slash separates
    // segments.
    EXPECT_EQ(renameNoticeText(QStringLiteral("/media/TV/back\\slash.mkv")),
              QStringLiteral("Another file is now called \"back\\slash.mkv\""));
}

}  // namespace
