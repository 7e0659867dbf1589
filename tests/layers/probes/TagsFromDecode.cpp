// Compiled against the analyser's decode layer only: its own header is found, its sibling the tags' is not.
#include "analyzer/decode/AudioFileDecoder.h"

#include "analyzer/tags/TagFile.h"
