/*
 * Checks how collectInputs merges paths named as arguments with a list read where "-" stands.
 * sourceOf plays the part of standard input, handing out fixed bytes in small pieces and then an
 * end or an error, and collect gathers the resulting paths, reports and problem count for
 * comparison. One test covers lists that are accepted, the other lists that are refused as a
 * whole.
 */
#include "analyzer/run/InputList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace
{
// A list source giving the bytes in pieces of at most `piece`, then its end or a failure.
ListSource sourceOf (const std::string& bytes, size_t piece = 7, int failure = 0)
{
    // Shared so that the position can advance inside a lambda whose captures are const, and so
    // that copies of the source continue from the same place.
    auto offset = std::make_shared<size_t> (0);
    return [bytes, piece, failure, offset] (char* buffer, size_t size) -> std::int64_t
    {
        if (*offset >= bytes.size())
        {
            // Set just before returning -1, as read would, so the reason is there for the report;
            // with failure 0 the source simply ends.
            errno = failure;
            return failure != 0 ? -1 : 0;
        }

        // With pieces of 7, "a b.wav\r\n\nc\nd" arrives as "a b.wav" and then the rest, so a path
        // and its line end come in different reads.
        const auto count = std::min ({ size, piece, bytes.size() - *offset });
        std::memcpy (buffer, bytes.data() + *offset, count);
        *offset += count;
        return (std::int64_t) count;
    };
}

struct Collected
{
    std::vector<std::string> paths;
    std::vector<std::string> reports;
    int problems = 0;
};

Collected collect (const std::vector<std::string>& arguments, const ListSource& source, bool nulSeparated)
{
    InputSettings settings;
    settings.nulSeparated = nulSeparated;
    Collected result;
    // The callback writes into result by reference, so reports are already collected when the call
    // returns.
    const auto list = collectInputs (arguments, settings, source, [&result] (const std::string& line)
                                     { result.reports.push_back (line); });

    for (const auto& item : list.items)
        result.paths.push_back (item.path);

    result.problems = list.problems;
    return result;
}
} // namespace

// Paths that need not exist: the decoder reports them later, the list only carries them.
TEST (InputList, ListsAreSplitAtLineEndsOrNulBytes)
{
    // The list takes the place of "-" between its neighbours. The \r before a line end is dropped,
    // the empty line skipped, and the last path counts without a line end.
    const auto lines = collect ({ "first", "-", "last" }, sourceOf ("a b.wav\r\n\nc\nd"), false);
    EXPECT_EQ (lines.paths, (std::vector<std::string> { "first", "a b.wav", "c", "d", "last" }));
    EXPECT_TRUE (lines.reports.empty());

    // The length 20 is given because a string built from the bare literal would stop at its first
    // NUL. In this mode \n and \r are ordinary characters of a path.
    const auto nulEnded = collect ({ "-" }, sourceOf (std::string ("two\nlines.wav\0with\r\0", 20)), true);
    EXPECT_EQ (nulEnded.paths, (std::vector<std::string> { "two\nlines.wav", "with\r" }));
    EXPECT_EQ (nulEnded.problems, 0);
}

TEST (InputList, AListThatIsNotOneOfPathsIsRefusedWhole)
{
    const std::string prefix = "standard input: ";
    const std::string notUsed = "; the list was not used";
    const struct
    {
        const char* name;
        std::string bytes;
        bool nulSeparated;
        // The errno value the source fails with once its bytes are used up, or 0 for a normal end.
        int failure;
        std::string report;
    } cases[] = {
        { "a NUL byte in line 2", std::string ("a\nb\0c\n", 6), false, 0, prefix + "line 2 of the list holds a NUL byte (for paths each ended by a NUL byte, as find -print0 writes them, give -0)" + notUsed },
        { "an empty NUL-ended path", std::string ("a\0\0", 3), true, 0, prefix + "path 2 of the list is empty" + notUsed },
        { "a line too long", "a\n" + std::string (longestListedPath + 1, 'x') + "\n", false, 0, prefix + "line 2 of the list is longer than " + std::to_string (longestListedPath) + " bytes" + notUsed },
        { "a read failure", "a\nb\n", false, EISDIR, prefix + "the list of paths cannot be read (" + std::strerror (EISDIR) + ")" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto got = collect ({ "-", "named" }, sourceOf (c.bytes, 4096, c.failure), c.nulSeparated);
        EXPECT_EQ (got.paths, (std::vector<std::string> { "named" }));
        EXPECT_EQ (got.reports, (std::vector<std::string> { c.report }));
        EXPECT_EQ (got.problems, 1);
    }

    // The longest path a list may hold is still read.
    const auto longest = std::string (longestListedPath, 'y');
    // The limit is inclusive and leaves out the line end: longestListedPath bytes pass, one more
    // is refused above.
    EXPECT_EQ (collect ({ "-" }, sourceOf (longest + "\n", 4096), false).paths, (std::vector<std::string> { longest }));
}
