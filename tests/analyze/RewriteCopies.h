#pragma once

#include "analyzer/tags/RewriteCopyName.h"

#include <juce_core/juce_core.h>

// How many of the checked rewrite's copies are left in a folder.
inline int copiesLeftIn (const juce::File& folder)
{
    int copies = 0;
    for (const auto& entry : folder.findChildFiles (juce::File::findFiles, false, "*"))
        copies += isRewriteCopyName (entry.getFileName().toStdString()) ? 1 : 0;
    return copies;
}
