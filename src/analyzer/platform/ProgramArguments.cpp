/*
 * Gives the arguments without the program's name. Windows ignores argv and splits the process's
 * own UTF-16 command line, as the narrow argv can lose characters outside the code page.
 */
#include "analyzer/platform/ProgramArguments.h"

#ifdef _WIN32
    #include "analyzer/platform/NativePath.h"

    #include <windows.h>
    // After windows.h, which it needs.
    #include <shellapi.h>

std::vector<std::string> programArguments (int, char*[])
{
    int count = 0;
    auto** wide = CommandLineToArgvW (GetCommandLineW(), &count);
    std::vector<std::string> arguments;

    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back (fromNativePath (wide[i]));

    // CommandLineToArgvW returns one block, freed here once the texts are converted.
    LocalFree (wide);
    return arguments;
}
#else
std::vector<std::string> programArguments (int argc, char* argv[])
{
    return std::vector<std::string> (argv + 1, argv + argc);
}
#endif
