/*
 * Drops unusable rows in place while the kept ones stay in order; a row's ranges are checked
 * first, so its JSON is parsed only when those pass.
 */
#include "analyzer/output/StoredRows.h"

#include "analyzer/output/SnapshotJson.h"

#include <algorithm>

namespace
{
bool isUsable (const StoredResult& row)
{
    KeySnapshot result;
    return isWithinRanges (row) && parseSnapshotJson (row.resultJson, result);
}
} // namespace

int leaveOutUnusableRows (std::vector<StoredResult>& rows)
{
    const auto before = rows.size();
    rows.erase (std::remove_if (rows.begin(), rows.end(), [] (const StoredResult& row)
                                { return ! isUsable (row); }),
                rows.end());
    return (int) (before - rows.size());
}
