// Compiled against the views layer only: its own header is found, the editor's is not.
#include "views/HelixView.h"

#include "editor/KeyContent.h"
