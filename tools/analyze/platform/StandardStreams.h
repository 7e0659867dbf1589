#pragma once

// The standard streams carry the same bytes on every platform: no line-end translation on
// Windows, and a console there shows UTF-8 text as such.
void useStandardStreamsAsBytes();

// True when standard error is shown on a terminal (where a progress line may be drawn).
bool standardErrorIsTerminal();
