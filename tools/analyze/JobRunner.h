#pragma once

#include <functional>

// Runs tasks 0..count-1 on up to `jobs` worker threads and hands each finished index to
// `deliver` on the calling thread, strictly in index order, as soon as it and every index
// before it are done. `tick` runs on the calling thread a few times a second while waiting.
void runJobsInOrder (int count,
                     int jobs,
                     const std::function<void (int)>& task,
                     const std::function<void (int)>& deliver,
                     const std::function<void()>& tick);
