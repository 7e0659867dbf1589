/*
 * Turns the given paths into one flat list of files. Collector sends each path one of three ways:
 * "-" goes through ListReader and back into addPath, a folder is walked recursively, and anything
 * else becomes an item as it stands. Items keep the order of the arguments, and only the files
 * within one folder are sorted. Trouble with one folder or list is reported and counted, and the
 * rest still goes on.
 */
#include "analyzer/run/InputList.h"

#include "analyzer/platform/FileStatus.h"
#include "analyzer/platform/FolderListing.h"
#include "analyzer/platform/PathNames.h"
#include "analyzer/tags/SafeFileRewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

namespace
{
constexpr int deepestFolder = 256;

using FolderId = std::pair<std::uint64_t, std::uint64_t>;

// Splits the list on standard input into its paths: false, with the reason, when it cannot
// be read or is not a list of paths.
class ListReader
{
public:
    ListReader (const ListSource& sourceToRead, bool nulSeparated)
        : source (sourceToRead)
        , separator (nulSeparated ? '\0' : '\n')
    {
    }

    // Reads in blocks but splits byte by byte, so a path cut by the end of a block simply goes on
    // in entry. On false, paths may already hold the entries before the bad one, and the caller
    // must drop them.
    bool read (std::vector<std::string>& paths, std::string& problem)
    {
        std::vector<char> buffer (1 << 16);

        for (;;)
        {
            const auto got = source (buffer.data(), buffer.size());

            if (got < 0)
            {
                problem = std::string ("the list of paths cannot be read (") + std::strerror (errno) + ")";
                return false;
            }

            // A last path without a separator after it still counts. An empty entry means the list
            // ended right after a separator, or held nothing.
            if (got == 0)
                return entry.empty() || finishEntry (paths, problem);

            for (std::int64_t i = 0; i < got; ++i)
                if (! take (buffer[(size_t) i], paths, problem))
                    return false;
        }
    }

private:
    bool take (char c, std::vector<std::string>& paths, std::string& problem)
    {
        // Tested before the NUL check below, because with nulSeparated the NUL byte is itself the
        // separator. Line feeds are then ordinary bytes of a path.
        if (c == separator)
            return finishEntry (paths, problem);

        if (c == '\0')
        {
            problem = where() + " holds a NUL byte (for paths each ended by a NUL byte, as find -print0 writes them, give -0)" + notUsed;
            return false;
        }

        // An entry may hold exactly 131072 bytes; one more byte that is not the separator refuses
        // the list.
        if (entry.size() >= longestListedPath)
        {
            problem = where() + " is longer than " + std::to_string (longestListedPath) + " bytes" + notUsed;
            return false;
        }

        entry += c;
        return true;
    }

    bool finishEntry (std::vector<std::string>& paths, std::string& problem)
    {
        // Lists with CR LF line ends work too: "a.wav\r\n" gives "a.wav". In a NUL-separated list
        // the \r stays, as it can be part of a name.
        if (separator == '\n' && ! entry.empty() && entry.back() == '\r')
            entry.pop_back();

        // Two NUL bytes in a row name no file (and /dev/zero would never end).
        if (separator == '\0' && entry.empty())
        {
            problem = where() + " is empty" + notUsed;
            return false;
        }

        if (! entry.empty())
            paths.push_back (std::move (entry));

        entry.clear();
        ++number;
        return true;
    }

    std::string where() const
    {
        return (separator == '\n' ? "line " : "path ") + std::to_string (number) + " of the list";
    }

    static constexpr const char* notUsed = "; the list was not used";

    const ListSource& source;
    const char separator;
    std::string entry;
    std::int64_t number = 1;
};

class Collector
{
public:
    Collector (const InputSettings& settingsToUse, const std::function<void (const std::string&)>& reportTo)
        : settings (settingsToUse)
        , report (reportTo)
    {
    }

    void addPath (const std::string& path, const ListSource& pathsOnStdin)
    {
        if (path == "-")
        {
            addListFrom (pathsOnStdin);
            return;
        }

        FileStatus info;

        // A path that is missing or is no folder still becomes an item, so that each named file
        // gets its own result or error.
        if (statusOfPath (path, info) == 0 && info.kind == FileKind::directory)
            addFolder (path, info);
        else
            list.items.push_back ({ path, false }); // the decoder reports what is wrong with it
    }

    InputList take() { return std::move (list); }

private:
    void addListFrom (const ListSource& source)
    {
        std::vector<std::string> paths;
        std::string failure;

        // The whole list is read before any path is added, so a list refused at its last line adds
        // no items.
        if (! ListReader (source, settings.nulSeparated).read (paths, failure))
        {
            problem ("standard input: " + failure);
            return;
        }

        for (const auto& path : paths)
            addPath (path, source);
    }

    void addFolder (const std::string& folder, const FileStatus& info)
    {
        std::vector<std::string> found;
        // Cleared for each starting folder, so a folder given twice is listed twice; the check
        // works only within one walk.
        visited.clear();
        walk (folder, info, found, 0);
        // Sorting names during the walk is not enough: the folder "a" comes before the file "a.b",
        // yet the path "a.b" sorts before "a/x", as '.' is less than '/'.
        std::sort (found.begin(), found.end()); // std::string compares bytes as unsigned

        for (auto& path : found)
            list.items.push_back ({ std::move (path), true });
    }

    void walk (const std::string& folder, const FileStatus& info, std::vector<std::string>& found, int depth)
    {
        // Folders are told apart by volume and index, since a link gives the same folder another
        // path. The mark is set before the entries are read, so a link back to a parent is caught.
        // It is reported without counting as a problem.
        if (! visited.insert ({ info.volume, info.index }).second)
        {
            report (folder + ": symbolic link to a folder already read (a loop?), not followed");
            return;
        }

        // Limits the recursion: the starting folder has depth 0, so depth 256 is still read and
        // 257 is not.
        if (depth > deepestFolder)
        {
            problem (folder + ": folders nested too deeply, not read");
            return;
        }

        std::vector<std::string> entries;

        if (const int failure = listFolder (folder, entries); failure != 0)
        {
            problem (folder + ": folder cannot be read (" + std::strerror (failure) + ")");
            return;
        }

        std::vector<std::string> names;

        // The copies tagging works on are never inputs, even with hidden files included.
        for (auto& name : entries)
            if ((settings.includeHidden || name[0] != '.') && ! isRewriteCopyName (name))
                names.push_back (std::move (name));

        // Makes the walk independent of the listing's order, so that of two paths to one folder
        // the same one is followed each time.
        std::sort (names.begin(), names.end());

        for (const auto& name : names)
            addEntry (isPathSeparator (folder.back()) ? folder + name : folder + "/" + name, found, depth);
    }

    void addEntry (const std::string& path, std::vector<std::string>& found, int depth)
    {
        FileStatus info;

        if (statusOfPath (path, info) != 0)
            found.push_back (path); // a broken link: reported when it is opened
        else if (info.kind == FileKind::directory)
            walk (path, info, found, depth + 1);
        else if (info.kind == FileKind::regular)
            found.push_back (path);
        // Pipes, sockets and devices inside folders are not files and are passed over.
    }

    void problem (const std::string& line)
    {
        ++list.problems;
        report (line);
    }

    // Both are references to the caller's objects, which must outlive the collector.
    const InputSettings& settings;
    const std::function<void (const std::string&)>& report;
    std::set<FolderId> visited;
    InputList list;
};
} // namespace

InputList collectInputs (const std::vector<std::string>& paths,
                         const InputSettings& settings,
                         const ListSource& pathsOnStdin,
                         const std::function<void (const std::string&)>& report)
{
    Collector collector (settings, report);

    for (const auto& path : paths)
        collector.addPath (path, pathsOnStdin);

    return collector.take();
}
