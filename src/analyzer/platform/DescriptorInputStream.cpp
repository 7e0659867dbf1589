/*
 * Serves JUCE reads from a descriptor at a position kept in the object, which read advances and
 * setPosition moves.
 */
#include "analyzer/platform/DescriptorInputStream.h"

#include "analyzer/platform/FileDescriptors.h"

DescriptorInputStream::DescriptorInputStream (int fileDescriptor, juce::int64 fileSize)
    : descriptor (fileDescriptor)
    , size (fileSize)
{
}

int DescriptorInputStream::read (void* destination, int bytes)
{
    int total = 0;

    // readAt may return fewer bytes than asked, so it is repeated until the request is filled, the
    // file ends or a read fails.
    while (total < bytes)
    {
        const auto got = readAt (descriptor, static_cast<char*> (destination) + total, (size_t) (bytes - total), position);

        if (got <= 0)
            break;

        total += (int) got;
        position += got;
    }

    return total;
}

bool DescriptorInputStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, size, newPosition);
    return true;
}
