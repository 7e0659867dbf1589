/*
 * Builds a copy's name from a fixed prefix, eight random hex digits and the original name, and
 * later recognises it by the prefix alone. Making and recognising share one constant, so changing
 * it leaves copies made under the old prefix unrecognised.
 */
#include "analyzer/tags/RewriteCopyName.h"

#include "analyzer/platform/PathNames.h"

#include <cstdio>
#include <ctime>

#ifdef _WIN32
    #include <process.h>
    #include <windows.h>
    // After windows.h, which it needs.
    #include <bcrypt.h>
#else
    #include <sys/random.h>
    #include <unistd.h>
#endif

namespace
{
const std::string copyPrefix = ".vyrkey-tmp-";
constexpr size_t maxNameBytes = 255;

// The extension with its dot, as written, which the copy keeps.
std::string dottedExtensionOf (const std::string& name)
{
    const auto extension = extensionOf (name);
    return extension.empty() ? std::string() : "." + extension;
}

bool fillRandom (unsigned int& value)
{
#ifdef _WIN32
    return BCryptGenRandom (nullptr, reinterpret_cast<PUCHAR> (&value), sizeof (value), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    return getrandom (&value, sizeof (value), 0) == (ssize_t) sizeof (value);
#endif
}

std::string randomHex()
{
    unsigned int value = 0;

    // Without system randomness, the process id and the clock still vary the name, though only
    // from one second to the next.
    if (! fillRandom (value))
#ifdef _WIN32
        value = (unsigned int) _getpid() ^ (unsigned int) time (nullptr);
#else
        value = (unsigned int) getpid() ^ (unsigned int) time (nullptr);
#endif

    char text[16];
    std::snprintf (text, sizeof (text), "%08x", value);
    return text;
}
} // namespace

std::string copyNameFor (const std::string& originalName)
{
    const auto head = copyPrefix + randomHex() + "-";

    // The head takes 12 + 8 + 1 = 21 bytes, so an original name of up to 234 bytes is kept whole.
    if (head.size() + originalName.size() <= maxNameBytes)
        return head + originalName;

    const auto extension = dottedExtensionOf (originalName);
    // An extension of 32 bytes or more, dot included, is dropped too.
    return head + (extension.size() < 32 ? extension : std::string());
}

bool isRewriteCopyName (const std::string& fileName)
{
    return fileName.compare (0, copyPrefix.size(), copyPrefix) == 0;
}
