#pragma once

#include "analyzer/db/ResultDatabase.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The one thread that writes to the database: rows posted from any thread are stored in
// transactions as they arrive, so a killed run loses only the rows not yet posted.
class DatabaseWriter
{
public:
    explicit DatabaseWriter (ResultDatabase& database);
    ~DatabaseWriter();
    DatabaseWriter (const DatabaseWriter&) = delete;
    DatabaseWriter& operator= (const DatabaseWriter&) = delete;

    void post (StoredResult row);

    // Stores what is still queued and stops the thread. False, with the first failure's
    // reason, when any row could not be stored.
    bool finish (std::string& error);

private:
    void writeLoop();

    ResultDatabase& database;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<StoredResult> queue;
    bool stopping = false;
    std::string firstError;
    std::thread thread;
};
