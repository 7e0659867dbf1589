// Writes what hosts need to show and store the control ports, from the processor's own
// parameters and factory presets, after JUCE's wrapper has written its Turtle files.

#include "plugin/lv2/Lv2ControlPorts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

// Creates the plug-in's processor, checks its parameters against the port table and appends Turtle
// text to three files beside the library. writeControlPortTurtle drives it all: matchingParameters
// supplies the parameters, the describe functions turn them into text, and append adds that text
// only where the file looks as expected. JUCE's files must therefore exist already, and they must
// declare the prefixes the added text uses. Messages go to the error stream, and a mismatch or
// failed write gives result 1.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace vyr::lv2
{
namespace
{
    const juce::String pluginUri (VYR_LV2_URI);

    // One decimal is enough, as the ports take whole steps: 2 is written as 2.0.
    juce::String number (float value)
    {
        return juce::String (value, 1);
    }

    // getValue is normalised from 0 to 1, while ports carry plain values: with an even range from
    // 0 to 2, 0.5 becomes 1.
    float plainValue (const juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    // The processor's parameters in the order of the port table, or an empty list (with a
    // message) when they no longer match it.
    std::vector<juce::RangedAudioParameter*> matchingParameters (juce::AudioProcessor& processor)
    {
        const auto& parameters = processor.getParameters();
        std::vector<juce::RangedAudioParameter*> matched;

        for (size_t i = 0; i < numControlPorts; ++i)
        {
            const auto& port = controlPorts[i];
            // JUCE's array gives nullptr for an index past its end, so a missing parameter is
            // reported as a mismatch. The pointers returned belong to the processor and must not
            // outlive it.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
            const bool matches = parameter != nullptr && parameter->getParameterID() == port.parameterId
                                 && parameter->getNormalisableRange().start == port.minimum
                                 && parameter->getNormalisableRange().end == port.maximum
                                 && parameter->isBoolean() == port.toggled;
            if (! matches)
            {
                std::cerr << "LV2 control port '" << port.parameterId << "' does not match parameter " << i << "\n";
                return {};
            }
            matched.push_back (parameter);
        }
        return matched;
    }

    juce::String scalePoints (const juce::RangedAudioParameter& parameter, const ControlPort& port)
    {
        juce::StringArray points;
        // Whole steps are exact in a float, so the maximum is included: a range from 0 to 2 gives
        // three points. Each label is the parameter's own text for that step.
        for (float value = port.minimum; value <= port.maximum; value += 1.0f)
            points.add ("[ rdfs:label \"" + parameter.getText (parameter.convertTo0to1 (value), 1024) + "\" ; rdf:value "
                        + number (value) + " ]");
        return points.joinIntoString (" ,\n\t\t\t");
    }

    // The index and limits come from the table, the name and default from the parameter. The
    // default is stored normalised, so it is converted to the port's range first.
    juce::String describePort (const juce::RangedAudioParameter& parameter, const ControlPort& port)
    {
        juce::String text;
        text << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
             << "\t\tlv2:index " << (int) port.index << " ;\n"
             << "\t\tlv2:symbol \"" << port.parameterId << "\" ;\n"
             << "\t\tlv2:name \"" << parameter.getName (1024) << "\" ;\n"
             << "\t\tlv2:default " << number (parameter.convertFrom0to1 (parameter.getDefaultValue())) << " ;\n"
             << "\t\tlv2:minimum " << number (port.minimum) << " ;\n"
             << "\t\tlv2:maximum " << number (port.maximum) << " ;\n";

        if (port.toggled)
            return text + "\t\tlv2:portProperty lv2:toggled ;\n";

        return text + "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint " + scalePoints (parameter, port)
               + " ;\n";
    }

    juce::String describePlugin (const std::vector<juce::RangedAudioParameter*>& parameters)
    {
        juce::StringArray ports;
        for (size_t i = 0; i < numControlPorts; ++i)
            ports.add (describePort (*parameters[i], controlPorts[i]));

        // A second block about the same URI adds to what JUCE said of the plug-in, so its own
        // ports stay described.
        return "\n<" + pluginUri + ">\n\ta lv2:AnalyserPlugin ;\n\tlv2:port [\n" + ports.joinIntoString ("\t] , [\n")
               + "\t] .\n";
    }

    // The window hears the plug-in's reports of its own changes (its atom output), and
    // writes them to the control ports.
    juce::String describeUiNotification (const juce::String& uiUri)
    {
        // The symbol must be that of JUCE's atom output; writeControlPortTurtle checks that port 5
        // is called "out" before this text is added.
        return "\n" + uiUri + "\n\tui:portNotification [\n\t\tui:plugin <" + pluginUri
               + "> ;\n\t\tlv2:symbol \"out\" ;\n\t\tui:protocol <http://lv2plug.in/ns/ext/atom#eventTransfer> ;\n\t] .\n";
    }

    // Each factory preset also sets the ports, so a host shows the values it applies.
    juce::String describePresets (juce::AudioProcessor& processor, const std::vector<juce::RangedAudioParameter*>& parameters)
    {
        juce::String text;
        for (int program = 0; program < processor.getNumPrograms(); ++program)
        {
            // The program must be selected before the values are read, as plainValue returns the
            // parameters' current state.
            processor.setCurrentProgram (program);

            juce::StringArray ports;
            for (size_t i = 0; i < numControlPorts; ++i)
                ports.add (juce::String ("[ lv2:symbol \"") + controlPorts[i].parameterId + "\" ; pset:value "
                           + number (plainValue (*parameters[i])) + " ]");

            // Programs count from 0 but preset URIs from 1, so program 0 extends the entry ending
            // in preset1.
            text << "\n<" << pluginUri << ":preset" << (program + 1) << ">\n\tlv2:port " << ports.joinIntoString (" ,\n\t\t")
                 << " .\n";
        }
        return text;
    }

    // Appends `text` to `file` if the file holds every one of `expected` and none of
    // `unexpected`: JUCE's numbering of its own ports must be the one the controls follow.
    bool append (const juce::File& file, const juce::String& text, const juce::StringArray& expected, const juce::StringArray& unexpected)
    {
        // A file that cannot be read loads as empty text, so the first expected line is reported
        // as lacking and nothing is written.
        const auto existing = file.loadFileAsString();
        for (const auto& line : expected)
            if (! existing.contains (line))
                return (std::cerr << file.getFullPathName() << " lacks " << line << "\n", false);
        for (const auto& line : unexpected)
            if (existing.contains (line))
                return (std::cerr << file.getFullPathName() << " already has " << line << "\n", false);
        return file.appendText (text, false, false, "\n");
    }

    // The closing semicolon is part of the match: without it, a search for index 1 would also find
    // index 10. describePort writes the same form, so ports added earlier are found too.
    juce::String indexLine (uint32_t index)
    {
        return "lv2:index " + juce::String ((int) index) + " ;";
    }
} // namespace

int writeControlPortTurtle (const char* libraryPath)
{
    // Declared before the processor so that it is destroyed after it; the processor needs JUCE
    // initialised for its whole life.
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    const auto parameters = matchingParameters (*processor);
    if (parameters.empty())
        return 1;

    // A relative path is resolved against the working directory, and an absolute one is taken as
    // it is.
    const auto library = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (libraryPath));
    // Ports 4 and 5 must have the expected symbols and port 8 must exist, while 9 and 10 must
    // still be free. Together this shows that JUCE's ports end just before firstControlPort.
    const juce::StringArray jucePorts { indexLine (atomInputPort) + "\n\t\tlv2:symbol \"in\"",
                                        indexLine (atomOutputPort) + "\n\t\tlv2:symbol \"out\"",
                                        indexLine (firstControlPort - 1) };
    juce::StringArray ourPorts;
    for (const auto& port : controlPorts)
        ourPorts.add (indexLine (port.index));

    const auto uiUri = "<" + pluginUri + ":UI>";
    // The first refusal or failed write stops the chain. The unexpected lines also keep a second
    // run over the same files from adding everything twice.
    const bool written = append (library.getSiblingFile ("dsp.ttl"), describePlugin (parameters), jucePorts, ourPorts)
                         && append (library.getSiblingFile ("ui.ttl"), describeUiNotification (uiUri), { uiUri }, { "ui:portNotification" })
                         && append (library.getSiblingFile ("manifest.ttl"),
                                    describePresets (*processor, parameters),
                                    { pluginUri + ":preset1>" },
                                    { "pset:value" });
    return written ? 0 : 1;
}
} // namespace vyr::lv2
