#pragma once

// Each file is analysed in a worker process of the analyser's own (where the platform lets
// it start one), so that a decoder crashing or aborting on a hostile file fails that file
// alone: the run, its other results, its database and its tagged files carry on. The
// worker is the analyser's own program, started with this first argument.
constexpr const char* analysisWorkerArgument = "--analysis-worker";

// The worker's side, given the process id of the analyser that started it: reads requests on
// standard input until it closes and answers each on standard output. Returns the process
// exit status.
int runAnalysisWorker (const char* parentProcess);
