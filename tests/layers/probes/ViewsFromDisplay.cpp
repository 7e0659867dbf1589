// Compiled against the display layer only: its own header is found, the views' are not.
#include "display/DisplayState.h"

#include "views/HelixView.h"
