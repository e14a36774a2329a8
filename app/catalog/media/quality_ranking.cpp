/*
 * Fills one slot per path from up to two worker threads that share an index counter, then sorts
 * the slots once both threads are done.
 */
#include "app/catalog/media/quality_ranking.h"

#include "app/catalog/scan/quality_rules.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace vlx {

std::vector<ScoredFile> rankFilesByQuality(MediaProbe& probe, const QStringList& paths, std::stop_token stop) {
    std::vector<ScoredFile> slots;
    slots.reserve(paths.size());
    for (const QString& path : paths) {
        // Every slot starts as an error, so a file no worker reaches after a stop already carries
        // its reason.
        slots.push_back(
            {path, tl::make_unexpected(QStringLiteral("The ranking was stopped before this file was probed."))});
    }
    std::atomic<std::size_t> next{0};
    {
        // Each worker takes the next path not yet taken; every slot is written
        // by exactly one worker.
        std::vector<std::jthread> workers;
        const std::size_t count = std::min<std::size_t>(2, slots.size());
        for (std::size_t i = 0; i < count; ++i) {
            workers.emplace_back([&] {
                // The atomic increment hands each index to one worker; slots never grows here, so
                // writing different elements needs no lock.
                for (std::size_t index = next++; index < slots.size() && !stop.stop_requested(); index = next++) {
                    slots[index].report = probe.scoreFile(slots[index].path, stop);
                    std::this_thread::yield();
                }
            });
        }
    }
    // The workers were joined when their scope closed. Two failed files compare as equal, and the
    // stable sort keeps their given order.
    std::stable_sort(slots.begin(), slots.end(), [](const ScoredFile& a, const ScoredFile& b) {
        if (a.report.has_value() != b.report.has_value()) return a.report.has_value();
        return a.report && compareByQualityScore(*a.report, *b.report);
    });
    return slots;
}

}  // namespace vlx
