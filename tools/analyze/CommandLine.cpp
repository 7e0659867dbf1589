/*
 * Turns the argument list into options, a help request or an error message. Parser walks the list
 * once, adding plain arguments to the files and handing the rest to parseOption(). The position is
 * a member because takeValue() moves it when an option's value is the next argument. The first
 * error ends the walk, and the result is marked valid only if no error is left and at least one
 * file was named.
 */
#include "CommandLine.h"

namespace
{
constexpr int maxJobs = 1024;

bool parseSource (const juce::String& text, SourceMode& source)
{
    if (text == "auto")
        source = SourceMode::Auto;
    else if (text == "beat")
        source = SourceMode::Beat;
    else if (text == "voz")
        source = SourceMode::Voz;
    else
        return false;

    return true;
}

bool parseProfile (const juce::String& text, EngineProfile& profile)
{
    // The accepted spellings come from profileName(), but a new profile also has to be added to
    // this list before it can be chosen.
    for (auto candidate : { EngineProfile::classic, EngineProfile::refined })
        if (text == profileName (candidate))
        {
            profile = candidate;
            return true;
        }

    return false;
}

bool parseJobs (const juce::String& text, int& jobs)
{
    // Six digits at most keep getIntValue() within int, and the digit test refuses signs and
    // spaces. So "8" and "008" both give 8, while "0" and "2000" pass here and fail the range test
    // below.
    if (text.isEmpty() || text.length() > 6 || ! text.containsOnly ("0123456789"))
        return false;

    jobs = text.getIntValue();
    return jobs >= 1 && jobs <= maxJobs;
}

// Splits "--name=value" into its parts; other arguments have no inline value.
void splitInlineValue (const juce::String& argument, juce::String& name, juce::String& value, bool& hasValue)
{
    // "--jobs=4" has its sign at 6 and splits into "--jobs" and "4". "--=4" has it at 2, which
    // leaves no name, so it stays whole and ends as an unknown option. "--jobs=" still counts as
    // having a value, an empty one, so the next argument is not consumed.
    const int equals = argument.indexOfChar ('=');
    hasValue = argument.startsWith ("--") && equals > 2;
    name = hasValue ? argument.substring (0, equals) : argument;
    value = hasValue ? argument.substring (equals + 1) : juce::String();
}

class Parser
{
public:
    explicit Parser (const juce::StringArray& args)
        : arguments (args)
    {
    }

    ParsedCommandLine run()
    {
        bool optionsEnded = false;

        for (index = 0; index < arguments.size() && result.error.isEmpty(); ++index)
        {
            const auto& argument = arguments[index];

            // A lone "-" is taken as a file name. After "--" everything is, so a file called
            // "-a.wav" can still be given.
            if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
                result.options.files.add (argument);
            else if (argument == "--")
                optionsEnded = true;
            else
                parseOption (argument);
        }

        // Help takes precedence over a missing file or an error found later in the list, so this
        // returns before either is judged and without setting valid.
        if (result.helpRequested)
            return result;

        if (result.error.isEmpty() && result.options.files.isEmpty())
            result.error = "no input file given";

        result.valid = result.error.isEmpty();
        return result;
    }

private:
    void parseOption (const juce::String& argument)
    {
        juce::String name, value;
        bool hasValue = false;
        splitInlineValue (argument, name, value, hasValue);

        if (name == "-h" || name == "--help")
            result.helpRequested = true;
        else if (name == "--json" || name == "--trace")
            setOutput (name == "--json" ? OutputStyle::json : OutputStyle::trace, name, hasValue);
        else if (name == "--source")
            takeValue (name, hasValue, value, [this] (const juce::String& v)
                       { return parseSource (v, result.options.source); });
        else if (name == "--profile")
            takeValue (name, hasValue, value, [this] (const juce::String& v)
                       { return parseProfile (v, result.options.profile); });
        else if (name == "--jobs")
            takeValue (name, hasValue, value, [this] (const juce::String& v)
                       { return parseJobs (v, result.options.jobs); });
        else
            result.error = "unknown option " + argument;
    }

    // Repeating the same flag is accepted; only two different styles clash. outputChosen tells a
    // style the user picked from the default, which would otherwise conflict with the first flag.
    void setOutput (OutputStyle style, const juce::String& name, bool hasValue)
    {
        if (hasValue)
            result.error = name + " takes no value";
        else if (outputChosen && result.options.output != style)
            result.error = "--json and --trace cannot be combined";

        result.options.output = style;
        outputChosen = true;
    }

    // Gets the option's text from the inline part or the next argument, then lets apply parse and
    // store it. value is a copy so that it can be replaced here.
    template <typename Apply>
    void takeValue (const juce::String& name, bool hasValue, juce::String value, Apply apply)
    {
        if (! hasValue)
        {
            if (index + 1 >= arguments.size())
            {
                result.error = name + " needs a value";
                return;
            }

            // Advancing the index keeps run() from reading the value again as a file. The next
            // argument is taken even if it starts with a dash, so "--jobs --json" reports "--json"
            // as an invalid value.
            value = arguments[++index];
        }

        if (! apply (value))
            result.error = "invalid value for " + name + ": " + value.quoted();
    }

    // Held by reference, so the list must outlive the parser.
    const juce::StringArray& arguments;
    ParsedCommandLine result;
    int index = 0;
    bool outputChosen = false;
};
} // namespace

ParsedCommandLine parseCommandLine (const juce::StringArray& arguments)
{
    return Parser (arguments).run();
}

juce::String usageText()
{
    // The option names and values are spelled out again here, so a change in parseOption() or the
    // value parsers needs the same change in this text.
    return "usage: vyr-key-analyze [--source auto|beat|voz] [--profile classic|refined] [--json | --trace] [--jobs N] FILE...\n"
           "\n"
           "Estimates the key and tempo of each audio file (WAV, AIFF, FLAC, Ogg Vorbis, MP3).\n"
           "\n"
           "  --source MODE  analysis source: auto (default), beat or voz\n"
           "  --profile P    analysis rules: refined (default; the analyser is for finding the\n"
           "                 keys and tempi of a library) or classic (the plug-in's default)\n"
           "  --json         one JSON object per file with the complete result\n"
           "  --trace        one JSON object per line for every publication step\n"
           "  --jobs N       files analysed in parallel (default: the number of cores)\n"
           "  -h, --help     show this text\n"
           "\n"
           "Exit status: 0 when every file was analysed, 1 when some failed, 2 for a usage error.\n";
}
