/*
 * Runs numbered tasks on several threads while the calling thread hands them over in order. Each
 * worker takes the next index from an atomic counter, runs the task without the lock and marks it
 * finished under the mutex; deliverAll waits for each index in turn. A slow task 0 holds back the
 * delivery of task 1, but not its running.
 */
#include "analyzer/run/JobRunner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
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
        // next++ gives each index to one worker only. A worker stops at its first index past the
        // end: with 3 tasks and 2 workers, next finishes at 5.
        for (int index = next++; index < count; index = next++)
        {
            task (index);

            // The lock is needed even for different indices, because vector<bool> packs
            // neighbouring flags into shared memory.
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
        // The flag is checked before any waiting, so a finished index is delivered without a tick.
        // False means 250 ms passed; the lock is released on return, so tick and deliver never
        // hold up the workers.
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
                     const std::function<void()>& tick,
                     const std::function<void (const std::string&)>& report)
{
    if (count <= 0)
        return;

    OrderedJobs orderedJobs (count, task);
    std::vector<std::thread> workers;
    // At least 1 and at most count: 8 jobs for 3 tasks start 3 threads.
    const int wanted = jobs < 1 ? 1 : (jobs < count ? jobs : count);
    std::string refusal;

    // The workers wait until all are started: each may start a process of its own for its
    // files, which must not take the place of a thread the system would still grant.
    std::mutex startGate;
    std::unique_lock<std::mutex> starting (startGate);

    for (int i = 0; i < wanted && refusal.empty(); ++i)
    {
        try
        {
            // The inner braces release the gate at once; held during work(), it would let only one
            // worker run at a time.
            workers.emplace_back ([&orderedJobs, &startGate]
                                  {
                                      { const std::lock_guard<std::mutex> started (startGate); }
                                      orderedJobs.work(); });
        }
        catch (const std::system_error& e)
        {
            refusal = e.code().message();
        }
    }

    // Must come before deliverAll, which would otherwise wait forever for workers stuck at the
    // gate.
    starting.unlock();

    if (! refusal.empty())
        report ("only " + std::to_string (workers.size()) + " of " + std::to_string (wanted)
                + " worker threads could be started (" + refusal + "); the files are analysed "
                + (workers.empty() ? std::string ("one at a time") : "on " + std::to_string (workers.size())));

    if (workers.empty())
    {
        for (int index = 0; index < count; ++index)
        {
            task (index);
            deliver (index);
        }

        return;
    }

    orderedJobs.deliverAll (deliver, tick);

    // The workers use orderedJobs and startGate by reference, so they must end before this
    // function returns.
    for (auto& worker : workers)
        worker.join();
}
