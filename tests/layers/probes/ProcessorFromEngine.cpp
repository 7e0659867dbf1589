// Compiled against the engine layer only: its own header is found, the processor's is not.
#include "engine/KeyEngine.h"

#include "processor/KeyProcessor.h"
