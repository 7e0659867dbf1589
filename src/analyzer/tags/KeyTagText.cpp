/*
 * Spells keys and tempos as tag text, where an empty string means there is no value to write.
 */
#include "analyzer/tags/KeyTagText.h"

#include "engine/KeyVocabulary.h"

#include <cmath>

std::string keyTagText (int key, TagNotation notation)
{
    if (key < 0 || key >= numKeys)
        return {};

    if (notation == TagNotation::camelot)
        return camelotCode (key).toStdString();

    const auto tonic = noteName (tonicOf (key), key).toStdString();
    return isMinor (key) ? tonic + "m" : tonic;
}

std::string tempoTagText (float bpm)
{
    // Below 0.5 the tempo would round to "0"; 0.5 itself gives "1".
    if (! std::isfinite (bpm) || bpm < 0.5f)
        return {};

    return std::to_string (std::lround (bpm));
}
