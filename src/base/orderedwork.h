#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tessarine::convert {

// Runs work(i, worker, result) for the items 0 to count-1 on this thread and one more (up to four
// items on this thread alone), each item once, and report(i, result) on this thread for every item in order,
// so what the items give comes out as one thread would have given it. Each thread has a Worker of its own,
// made by makeWorker(). At most kItemsAhead results wait to be reported, so memory stays bounded whatever the
// count. `work` must be safe to run on both threads at once; `report` runs on this thread only.
template <typename Result, typename MakeWorker, typename Work, typename Report>
void forEachInOrderOnTwoThreads(std::size_t count, MakeWorker makeWorker, Work work, Report report)
{
    constexpr std::size_t kItemsAhead = 16;
    // A second thread costs more to start than a few items take: a small guide's pages, say.
    constexpr std::size_t kItemsOnThisThreadAlone = 4;
    if (count == 0)
        return;
    if (count <= kItemsOnThisThreadAlone) {
        auto worker = makeWorker();
        for (std::size_t item = 0; item < count; ++item) {
            Result result {};
            work(item, worker, result);
            report(item, result);
        }
        return;
    }
    std::vector<Result> results(kItemsAhead);
    std::vector<bool> done(kItemsAhead, false);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextToClaim = 0;
    std::size_t nextToReport = 0;
    bool stopping = false;

    // The next item, when its result has a free place; called with the mutex held.
    const auto claim = [&]() -> std::optional<std::size_t> {
        if (stopping || nextToClaim == count || nextToClaim >= nextToReport + kItemsAhead)
            return std::nullopt;
        return nextToClaim++;
    };
    const auto run = [&](std::size_t item, auto& worker, std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        work(item, worker, results[item % kItemsAhead]);
        lock.lock();
        done[item % kItemsAhead] = true;
        changed.notify_all();
    };

    std::thread helper([&] {
        auto worker = makeWorker();
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                return stopping || nextToClaim == count || nextToClaim < nextToReport + kItemsAhead;
            });
            const std::optional<std::size_t> item = claim();
            if (!item)
                return;
            run(*item, worker, lock);
        }
    });
    // The helper is stopped and joined however this thread leaves, a thrown error included.
    const auto stopHelper = [&] {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        helper.join();
    };
    try {
        auto worker = makeWorker();
        std::unique_lock lock(mutex);
        while (nextToReport < count) {
            const std::size_t place = nextToReport % kItemsAhead;
            if (done[place]) {
                lock.unlock();
                report(nextToReport, results[place]);
                lock.lock();
                done[place] = false;
                ++nextToReport;
                changed.notify_all();
            } else if (const std::optional<std::size_t> item = claim()) {
                run(*item, worker, lock);
            } else {
                changed.wait(lock);
            }
        }
    } catch (...) {
        stopHelper();
        throw;
    }
    stopHelper();
}

// The same for work that needs nothing of its own on each thread: work(i, result).
template <typename Result, typename Work, typename Report>
void forEachInOrderOnTwoThreads(std::size_t count, Work work, Report report)
{
    struct NoWorker { };
    forEachInOrderOnTwoThreads<Result>(
        count, [] { return NoWorker {}; },
        [&](std::size_t item, NoWorker&, Result& result) { work(item, result); }, report);
}

// Runs work(first, last) over the items 0 to count-1: from `twoThreadsFrom` items on as two halves,
// the first on a thread of its own, the second on this one; below that at once on this thread.
template <typename Work> void inHalvesOnTwoThreads(std::size_t count, std::size_t twoThreadsFrom, Work work)
{
    if (count < twoThreadsFrom) {
        work(std::size_t { 0 }, count);
        return;
    }
    const std::size_t middle = count / 2;
    std::thread firstHalf([&] { work(std::size_t { 0 }, middle); });
    work(middle, count);
    firstHalf.join();
}

} // namespace tessarine::convert
