// Compiled against the analyser's platform layer only: its own header is found, the decoders' is not.
#include "analyzer/platform/FileStatus.h"

#include "analyzer/decode/AudioFileDecoder.h"
