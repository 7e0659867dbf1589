// Compiled against the analyser's output layer only: its own header is found, the run's is not.
#include "analyzer/output/ResultFormat.h"

#include "analyzer/run/BatchRun.h"
