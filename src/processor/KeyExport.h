#pragma once

#include "engine/KeySnapshot.h"

#include <juce_core/juce_core.h>

// The two ways the detected key leaves the plug-in. Both are pure functions of the snapshot
// the editor shows; message thread only.

// One line for the clipboard, e.g. "A minor (la menor) - Camelot 8A - 98.5 BPM - escala: A B C D E F G";
// empty when the snapshot has no key.
juce::String makeClipboardText (const KeySnapshot& snapshot);

// The six "\n"-ended lines of the exchange file for a key, stamped with timeMillis; empty when
// the snapshot has no key.
juce::String makeExchangeText (const KeySnapshot& snapshot, juce::int64 timeMillis);

// The file that the sibling tuner reads: <settings folder>/vyr-key.txt.
juce::File exchangeFile();

// Replaces the exchange file in one step, with CR LF line ends. False when there is no key,
// or when the folder, the temporary file or the final move fails; an older file stays whole.
bool writeExchangeFile (const KeySnapshot& snapshot);
