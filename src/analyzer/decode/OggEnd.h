#pragma once

#include <juce_core/juce_core.h>

// Whether an Ogg file still has its end: its last whole page (one that passes its check sum)
// carries the end-of-stream flag, as every encoder writes it. A file cut short ends on a page
// without it, or inside a page. Bytes after the last page (a tag some programs append) do not
// count.
enum class OggEnd
{
    notOgg, // the file does not start with an Ogg page
    present,
    missing
};

OggEnd findOggEnd (juce::InputStream& stream);
