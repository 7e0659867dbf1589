/*
 * Turns the program's arguments into AnalyzeOptions and builds the usage text, both from one table
 * of option rules. The parser walks the arguments in order, keeps paths as raw bytes, and hands
 * each option's value to its rule's function, which stores it and returns an error text, empty on
 * success. The first error ends the walk. Checks that depend on several arguments run only after
 * the walk, so options and paths may come in any order.
 */
#include "analyzer/run/CommandLine.h"

#include "analyzer/run/InputList.h"

#include <algorithm>

namespace
{
// The limit is inclusive: --jobs 1024 is accepted and 1025 is refused.
constexpr int maxJobs = 1024;

// The match is exact, so "Beat" is refused. A refused value leaves options.source as it was, and
// when the option is repeated the last value stands.
juce::String parseSource (AnalyzeOptions& options, const juce::String& text)
{
    if (text == "auto")
        options.source = SourceMode::Auto;
    else if (text == "beat")
        options.source = SourceMode::Beat;
    else if (text == "voz")
        options.source = SourceMode::Voz;
    else
        return "invalid value for --source: " + text.quoted();

    return {};
}

juce::String parseProfile (AnalyzeOptions& options, const juce::String& text)
{
    // The accepted spellings come from profileName(), so they follow that function. A new profile
    // is refused here until it joins this list.
    for (auto candidate : { EngineProfile::classic, EngineProfile::refined })
        if (text == profileName (candidate))
        {
            options.profile = candidate;
            return {};
        }

    return "invalid value for --profile: " + text.quoted();
}

juce::String parseJobs (AnalyzeOptions& options, const juce::String& text)
{
    // Six digits give at most 999999, which fits an int, so the conversion cannot overflow. Empty
    // text, a sign or a letter turns into 0 and fails the range check below: "-4" and "4x" are
    // refused, while "0008" gives 8.
    const bool digits = text.isNotEmpty() && text.length() <= 6 && text.containsOnly ("0123456789");
    const int jobs = digits ? text.getIntValue() : 0;

    if (jobs < 1 || jobs > maxJobs)
        return "invalid value for --jobs: " + text.quoted();

    options.jobs = jobs;
    return {};
}

juce::String parseDecoder (AnalyzeOptions& options, const juce::String& text)
{
    if (text == "auto")
        options.decoder = DecoderChoice::automatic;
    else if (text == "juce")
        options.decoder = DecoderChoice::juce;
    else if (text == "ffmpeg")
        options.decoder = DecoderChoice::ffmpeg;
    else
        return "invalid value for --decoder: " + text.quoted();

    return {};
}

juce::String chooseOutput (AnalyzeOptions& options, OutputStyle style)
{
    // Until a style has been asked for, options.output holds only the default, which the first
    // choice may replace. Asking for the same style twice is accepted: "--json --json" passes,
    // "--json --csv" is an error.
    if (options.outputChosen && options.output != style)
        return "--json, --csv and --trace cannot be combined";

    options.output = style;
    options.outputChosen = true;
    return {};
}

// Splits "--name=value" into its parts; other arguments have no inline value.
void splitInlineValue (const juce::String& argument, juce::String& name, juce::String& value, bool& hasValue)
{
    const int equals = argument.indexOfChar ('=');
    // At least one character must stand between the dashes and the sign, so "--=x" stays whole.
    // Only the first sign splits: "--db=a=b" gives the name "--db" and the value "a=b". "--db="
    // does have a value, an empty one, and so does not take the next argument.
    hasValue = argument.startsWith ("--") && equals > 2;
    name = hasValue ? argument.substring (0, equals) : argument;
    value = hasValue ? argument.substring (equals + 1) : juce::String();
}

// Options that also have a one-letter name, as other tools spell them.
const char* longNameOf (const juce::String& name)
{
    return name == "-0" ? "--null" : nullptr;
}

// The reverse of longNameOf(), used for the usage text. A new one-letter name has to be added to
// both, or it would be parsed without being shown, or shown without being parsed.
const char* shortNameOf (const juce::String& name)
{
    return name == "--null" ? "-0" : nullptr;
}

// Names must match in full, so a shortened "--prof" is not found. The pointer refers to the static
// table and stays valid after the call; nullptr means an unknown option.
const OptionRule* findRule (const juce::String& name)
{
    const auto* longName = longNameOf (name);

    for (const auto& rule : optionRules())
        if (name == rule.name || (longName != nullptr && juce::String (longName) == rule.name))
            return &rule;

    return nullptr;
}

juce::String checkListOptions (const AnalyzeOptions& options)
{
    // Looks through the finished list of inputs, so it makes no difference whether -0 stands
    // before or after the "-".
    const bool readsList = std::find (options.inputs.begin(), options.inputs.end(), "-") != options.inputs.end();

    if (options.nulSeparatedList && ! readsList)
        return "-0 (--null) is for a list of paths on standard input: give \"-\" among the paths";

    return {};
}

// Serves for one run, as the result is not reset between runs. It keeps a reference to the
// arguments, which must outlive it. The position is a member because parseOption() moves it on
// when an option takes the following argument as its value.
class Parser
{
public:
    explicit Parser (const std::vector<std::string>& args)
        : arguments (args)
    {
    }

    ParsedCommandLine run()
    {
        bool optionsEnded = false;

        // A request for help does not end this loop, but an error does: in "--unknown --help" the
        // help option is never reached, while "--help --unknown" sets both helpRequested and the
        // error.
        for (index = 0; index < arguments.size() && result.error.isEmpty(); ++index)
        {
            const auto& argument = arguments[index];

            // A lone "-" is an input, the list on standard input. After "--" everything is an
            // input, even a second "--" or a name such as "-a.wav". Inputs are stored without
            // passing through juce::String, so bytes that are not valid UTF-8 are kept.
            if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
                result.options.inputs.push_back (argument);
            else if (argument == "--")
                optionsEnded = true;
            else
                parseOption (juce::String::fromUTF8 (argument.data(), (int) argument.size()));
        }

        // Help needs no paths and no consistent options, so the checks below are passed over. They
        // include the one that sets valid, so a caller has to look at helpRequested as well.
        if (result.helpRequested)
            return result;

        // Each check runs only while there is no error, so the message kept is that of the first
        // thing wrong.
        if (result.error.isEmpty())
            result.error = checkLibraryOptions (result.options.library, ! result.options.inputs.empty());

        if (result.error.isEmpty())
            result.error = checkListOptions (result.options);

        result.valid = result.error.isEmpty();
        return result;
    }

private:
    void parseOption (const juce::String& argument)
    {
        juce::String name, value;
        bool hasValue = false;
        splitInlineValue (argument, name, value, hasValue);

        // Help is not in the table, so it has to be caught before the lookup, which would call it
        // unknown.
        if (name == "-h" || name == "--help")
        {
            result.helpRequested = true;
            return;
        }

        const auto* rule = findRule (name);

        // The order matters: the later tests read through rule, and the last of them makes sure
        // that a next argument exists before the branch below takes it.
        if (rule == nullptr)
            result.error = "unknown option " + argument;
        else if (rule->valueName == nullptr && hasValue)
            result.error = name + " takes no value";
        else if (rule->valueName != nullptr && ! hasValue && index + 1 >= arguments.size())
            result.error = name + " needs a value";
        else
        {
            // The next argument is taken whatever it looks like: in "--db --json", "--json"
            // becomes the file name. Moving the index here keeps run() from reading the value
            // again as a path or an option.
            if (rule->valueName != nullptr && ! hasValue)
                value = juce::String::fromUTF8 (arguments[++index].c_str());

            // For an option without a value, the function is given an empty string. A text
            // returned here ends the loop in run().
            result.error = rule->apply (result.options, value);
        }
    }

    const std::vector<std::string>& arguments;
    ParsedCommandLine result;
    size_t index = 0;
};
} // namespace

// Built on the first call and shared from then on. A row holds the name, the name of its value
// (nullptr when it takes none), the help text and the function that applies it. The usage text
// lists the rows in this order.
const std::vector<OptionRule>& optionRules()
{
    // New options join this table; the parser and the usage text follow it.
    static const std::vector<OptionRule> rules {
        { "--source", "MODE", "analysis source: auto (default), beat or voz", parseSource },
        { "--profile", "P", "analysis rules: refined (default; the analyser is for finding the keys and tempi of a library) or classic (the plug-in's default)", parseProfile },
        { "--json", nullptr, "one JSON object per file with the complete result", [] (AnalyzeOptions& o, const juce::String&)
          { return chooseOutput (o, OutputStyle::json); } },
        { "--csv", nullptr, "comma-separated values: a header row, then one row per file", [] (AnalyzeOptions& o, const juce::String&)
          { return chooseOutput (o, OutputStyle::csv); } },
        { "--trace", nullptr, "one JSON object per line for every publication step", [] (AnalyzeOptions& o, const juce::String&)
          { return chooseOutput (o, OutputStyle::trace); } },
        { "--null", nullptr, "the list read from \"-\" ends each path with a NUL byte, not a line end (as find -print0 and xargs -0)", [] (AnalyzeOptions& o, const juce::String&)
          { o.nulSeparatedList = true; return juce::String(); } },
        { "--jobs", "N", "files analysed in parallel (default: the number of cores)", parseJobs },
        { "--hidden", nullptr, "also read hidden files and folders (names starting with \".\") inside folders", [] (AnalyzeOptions& o, const juce::String&)
          { o.includeHidden = true; return juce::String(); } },
        { "--summary", nullptr, "print the end summary even when standard error is not a terminal", [] (AnalyzeOptions& o, const juce::String&)
          { o.forceSummary = true; return juce::String(); } },
        { "--decoder", "NAME", "auto (default: the faster per format), juce or ffmpeg; for measurements", parseDecoder },
        { "--write-tags", nullptr, "write the key and tempo into each file's tags", [] (AnalyzeOptions& o, const juce::String&)
          { o.library.writeTags = true; return juce::String(); } },
        { "--tag-notation", "NAME", "key notation in the tags: standard (\"Am\", default) or camelot (\"8A\")", [] (AnalyzeOptions& o, const juce::String& v)
          { return parseTagNotation (o.library, v); } },
        { "--dry-run", nullptr, "with --write-tags: print what a real run would do, and change nothing", [] (AnalyzeOptions& o, const juce::String&)
          { o.library.dryRun = true; return juce::String(); } },
        { "--overwrite", nullptr, "with --write-tags: unproven values replace a file's own key and tempo too (see Tags)", [] (AnalyzeOptions& o, const juce::String&)
          { o.library.overwrite = true; return juce::String(); } },
        { "--skip-tagged", nullptr, "leave out files that already carry a key tag", [] (AnalyzeOptions& o, const juce::String&)
          { o.library.skipTagged = true; return juce::String(); } },
        { "--db", "FILE", "keep the results in a database, made if missing; files unchanged since are not analysed again", [] (AnalyzeOptions& o, const juce::String& v)
          { return parseDatabaseFile (o.library, v); } },
        { "--export", "FORMAT", "csv or json: print the results kept in the --db database, analysing nothing (paths as stored: absolute)", [] (AnalyzeOptions& o, const juce::String& v)
          { return parseExportFormat (o.library, v); } },
    };
    return rules;
}

ParsedCommandLine parseCommandLine (const std::vector<std::string>& arguments)
{
    return Parser (arguments).run();
}

juce::String usageText()
{
    juce::String text = "usage: vyr-key-analyze [OPTION]... PATH...\n"
                        "       vyr-key-analyze --db FILE --export csv|json\n"
                        "\n"
                        "Estimates the key and tempo of each audio file: WAV, AIFF, FLAC, Ogg Vorbis, Opus, MP3,\n"
                        "AAC/M4A, ALAC and every other format FFmpeg reads. A PATH is a file, a folder (read with\n"
                        "all its subfolders, in the byte order of the paths; files without audio in it are passed\n"
                        "over), or \"-\" to read further paths from standard input, one a line (or, with -0,\n"
                        "each ended by a NUL byte). A list holding a NUL byte without -0, a line longer than\n";
    // The limit is inserted from the constant, so the text cannot fall out of step with it.
    text << juce::String ((juce::int64) longestListedPath) << " bytes or a standard input that cannot be read is reported, and none of it used.\n\n";

    for (const auto& rule : optionRules())
    {
        const auto* shortName = shortNameOf (rule.name);
        // Builds the left column, such as "-0, --null" or "--jobs N", padded to 16 characters. A
        // longer one is not cut: "--tag-notation NAME" has 19, so its help text simply starts
        // further right.
        auto left = (shortName != nullptr ? juce::String (shortName) + ", " : juce::String()) + rule.name + (rule.valueName != nullptr ? juce::String (" ") + rule.valueName : juce::String());
        text << "  " << left.paddedRight (' ', 16) << " " << rule.help << "\n";
    }

    // Written by hand because help has no row in the table; the padding must match the width used
    // in the loop above.
    text << "  " << juce::String ("-h, --help").paddedRight (' ', 16) << " show this text\n"
         << "\n"
         << "In JSON and CSV, \"file\" is the path as UTF-8; a path that is not valid UTF-8 has each\n"
         << "invalid byte shown as U+FFFD there, and its exact bytes in hexadecimal in \"fileBytes\".\n"
         << "\n"
         << "Summary (on a terminal, or with --summary): each file counts once, as analysed (no tag\n"
         << "written), stored (its result taken from the --db database, the file unchanged since; its\n"
         << "line ends in \"; stored\"), skipped (left out: --skip-tagged, or the same file reached\n"
         << "again), tagged, untaggable (its tags could not be written) or failed. The progress line\n"
         << "counts the files to analyse: files without audio found in a folder leave the count.\n"
         << "\n"
         << "Tags: a key is written only when it is confirmed, a tempo only when it passes the\n"
         << "steady-beat test: over the whole file the onsets correlate at the beat period by at\n"
         << "least 0.3, and more there than at any period shorter than that of 200 BPM (a drone, a\n"
         << "steady tone or noise gets no tempo; --profile classic keeps no such evidence and writes\n"
         << "none). A proven value replaces the one a file has, from any program, and its line says\n"
         << "so; an unproven value is never added, and replaces a file's own only with --overwrite.\n"
         << "A file that cannot be tagged safely (read-only, locked, tags that would not survive\n"
         << "unchanged) is left as it was, with a line saying why. A dry run takes every step of a\n"
         << "real one on a copy beside the file, removed at once, and changes no file or database.\n"
         << "\n"
         << "Exit status: 0 when every file was analysed (and tagged where asked and proven), 1 when\n"
         << "some failed or the results could not be written, 2 for a usage error, 3 when every file\n"
         << "was analysed but some could not be tagged.\n";
    return text;
}
