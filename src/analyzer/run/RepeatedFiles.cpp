/*
 * Compares files by the volume and file index that the platform reports, so two spellings of one
 * path match without any comparison of text.
 */
#include "analyzer/run/RepeatedFiles.h"

#include "analyzer/platform/FileStatus.h"

#include <map>
#include <utility>

std::vector<int> findRepeatedFiles (const std::vector<std::string>& paths)
{
    std::vector<int> firstReach (paths.size(), -1);
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> seen;

    for (size_t i = 0; i < paths.size(); ++i)
    {
        FileStatus status;

        // A path that cannot be looked at fails on its own later.
        if (statusOfPath (paths[i], status) != 0 || status.kind != FileKind::regular)
            continue;

        // emplace leaves an existing entry alone, so the map keeps the first index: paths A, B, A,
        // A give -1, -1, 0, 0.
        const auto inserted = seen.emplace (std::make_pair (status.volume, status.index), (int) i);

        if (! inserted.second)
            firstReach[i] = inserted.first->second;
    }

    return firstReach;
}
