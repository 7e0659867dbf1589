#pragma once

// Everything the editor and the views draw with: theme flag and palettes, fonts, tracked
// text and the shared drawing helpers.
#include "kit/Drawing.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"
#include "kit/TrackedText.h"
