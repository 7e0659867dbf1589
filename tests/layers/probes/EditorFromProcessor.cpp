// Compiled against the processor layer only: its own header is found, the editor's is not.
#include "processor/KeyProcessor.h"

#include "editor/KeyEditor.h"
