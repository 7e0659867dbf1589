/*
 * Callers append rows to a queue under a mutex, while one background thread swaps the whole queue
 * out and stores it as one batch, until finish() raises the stop flag and joins that thread.
 */
#include "analyzer/db/DatabaseWriter.h"

DatabaseWriter::DatabaseWriter (ResultDatabase& databaseToWrite)
    : database (databaseToWrite)
    , thread ([this]
              { writeLoop(); })
{
}

DatabaseWriter::~DatabaseWriter()
{
    std::string ignored;
    finish (ignored);
}

void DatabaseWriter::post (StoredResult row)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        queue.push_back (std::move (row));
    }
    wake.notify_one();
}

bool DatabaseWriter::finish (std::string& error)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    wake.notify_one();

    if (thread.joinable())
        thread.join();

    // After the join no other thread touches firstError, so it is read without the mutex.
    error = firstError;
    return firstError.empty();
}

void DatabaseWriter::writeLoop()
{
    std::unique_lock<std::mutex> lock (mutex);

    for (;;)
    {
        wake.wait (lock, [this]
                   { return stopping || ! queue.empty(); });

        if (queue.empty())
            return; // stopping, and everything is stored

        // The lock is dropped for the write, so post() need not wait for the disk; rows posted
        // meanwhile form the next batch.
        std::vector<StoredResult> batch;
        batch.swap (queue);
        lock.unlock();

        std::string error;
        const bool stored = database.storeAll (batch, error);

        lock.lock();

        if (! stored && firstError.empty())
            firstError = error;
    }
}
