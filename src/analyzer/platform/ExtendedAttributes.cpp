/*
 * Copies attributes between two open files by listing the source's names, then reading and setting
 * each value in turn. The list and the values are both fetched through readWhole, which takes the
 * system call as a lambda. The first real failure ends the copy, and attributes set before it stay
 * on the target.
 */
#include "analyzer/platform/ExtendedAttributes.h"

#ifndef _WIN32
    #include <sys/xattr.h>

    #include <cerrno>
    #include <string>
    #include <vector>

namespace
{
// Asks for the length first; the attribute may change in between, so a short buffer is retried.
template <typename Read>
int readWhole (Read read, std::vector<char>& buffer)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto length = read (nullptr, 0);

        if (length < 0)
            return errno;

        buffer.resize ((size_t) length);

        // A second call with size 0 would only ask for the length again.
        if (length == 0)
            return 0;

        const auto got = read (buffer.data(), buffer.size());

        if (got >= 0)
        {
            buffer.resize ((size_t) got);
            return 0;
        }

        // ERANGE means the value grew after it was measured, so it is measured again, up to four
        // times in all.
        if (errno != ERANGE)
            return errno;
    }

    return ERANGE;
}

bool sameValue (int descriptor, const char* name, const std::vector<char>& value)
{
    std::vector<char> current;
    const auto read = [descriptor, name] (char* into, size_t size)
    { return fgetxattr (descriptor, name, into, size); };
    return readWhole (read, current) == 0 && current == value;
}

int copyOne (int from, int to, const char* name)
{
    std::vector<char> value;
    const auto read = [from, name] (char* into, size_t size)
    { return fgetxattr (from, name, into, size); };

    // ENODATA: the attribute was removed after the names were listed, so there is nothing to copy.
    if (const int error = readWhole (read, value))
        return error == ENODATA ? 0 : error;

    // A label the system gave the new file already (a security module's) need not be set.
    if (sameValue (to, name, value) || fsetxattr (to, name, value.data(), value.size(), 0) == 0)
        return 0;

    return errno;
}
} // namespace

int copyExtendedAttributes (int fromDescriptor, int toDescriptor)
{
    std::vector<char> names;
    const auto list = [fromDescriptor] (char* into, size_t size)
    { return flistxattr (fromDescriptor, into, size); };

    if (const int error = readWhole (list, names))
        return error == ENOTSUP ? 0 : error;

    // Names lie end to end, each closed by a null: "user.a\0user.b\0" is 14 bytes, so `at` goes 0,
    // 7, 14.
    for (size_t at = 0; at < names.size();)
    {
        const std::string name (names.data() + at);
        at += name.size() + 1;

        if (const int error = copyOne (fromDescriptor, toDescriptor, name.c_str()))
            return error;
    }

    return 0;
}
#endif
