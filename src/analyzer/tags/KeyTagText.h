#pragma once

#include <string>

// How a key is spelled in a tag: the short standard form ("C", "Am", "F#m", "Bbm") with
// the key's own sharps or flats, or its Camelot code ("8A").
enum class TagNotation
{
    standard,
    camelot
};

// Empty for a negative key (no key found): nothing is written then.
std::string keyTagText (int key, TagNotation notation);

// The tempo rounded to a whole number of beats per minute; empty when there is none
// (0, negative or not finite), so that no tempo tag is written.
std::string tempoTagText (float bpm);
