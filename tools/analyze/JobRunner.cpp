/*
 * Spreads numbered tasks over worker threads while the calling thread hands out the finished ones
 * in order. Workers draw the next index from an atomic counter and mark it in finished; deliverAll
 * waits for index 0, then 1 and so on. If task 2 ends first, it stays marked until 0 and 1 have
 * been delivered.
 */
#include "JobRunner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class OrderedJobs
{
public:
    OrderedJobs (int numTasks, const std::function<void (int)>& taskToRun)
        : count (numTasks)
        , task (taskToRun)
        , finished ((size_t) numTasks, false)
    {
    }

    void work()
    {
        // Each fetch-and-increment gives a different index, so no task runs twice; a worker stops
        // at the first index past the end.
        for (int index = next++; index < count; index = next++)
        {
            task (index);

            // The lock is needed even though workers mark different indices, because vector<bool>
            // packs its flags into shared words. It also makes what the task wrote visible to
            // deliver. One notification is enough, as only the delivering thread waits.
            const std::lock_guard<std::mutex> lock (mutex);
            finished[(size_t) index] = true;
            changed.notify_one();
        }
    }

    void deliverAll (const std::function<void (int)>& deliver, const std::function<void()>& tick)
    {
        for (int index = 0; index < count; ++index)
        {
            while (! waitFor (index))
                tick();

            deliver (index);
        }
    }

private:
    bool waitFor (int index)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // The flag is tested before waiting, so an index already finished returns at once. False
        // means 250 ms passed without it, which leads to a tick.
        return changed.wait_for (lock, std::chrono::milliseconds (250), [&]
                                 { return finished[(size_t) index]; });
    }

    const int count;
    const std::function<void (int)>& task;
    std::atomic<int> next { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> finished;
};
} // namespace

void runJobsInOrder (int count,
                     int jobs,
                     const std::function<void (int)>& task,
                     const std::function<void (int)>& deliver,
                     const std::function<void()>& tick)
{
    if (count <= 0)
        return;

    OrderedJobs orderedJobs (count, task);
    std::vector<std::thread> workers;
    // At least one worker and no more than there are tasks: 8 jobs for 3 tasks start 3 threads, 0
    // jobs start 1.
    const int numWorkers = jobs < 1 ? 1 : (jobs < count ? jobs : count);

    for (int i = 0; i < numWorkers; ++i)
        workers.emplace_back ([&orderedJobs]
                              { orderedJobs.work(); });

    orderedJobs.deliverAll (deliver, tick);

    for (auto& worker : workers)
        worker.join();
}
