#pragma once

#include <functional>
#include <string>

// Runs tasks 0..count-1 on up to `jobs` worker threads and hands each finished index to
// `deliver` on the calling thread, strictly in index order, as soon as it and every index
// before it are done. `tick` runs on the calling thread a few times a second while waiting.
// When the system refuses some of the threads, the ones that started do all the work (the
// calling thread itself when none did), and `report` gets one line saying so.
void runJobsInOrder (int count,
                     int jobs,
                     const std::function<void (int)>& task,
                     const std::function<void (int)>& deliver,
                     const std::function<void()>& tick,
                     const std::function<void (const std::string&)>& report);
