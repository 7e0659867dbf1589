#pragma once

#include <cstddef>
#include <cstdint>

// The LV2 bundle gives hosts a control port for each parameter, beside the patch
// messages of JUCE's wrapper: hosts show a port as a toggle or a list of named choices,
// store and restore its value, reset it and automate it.
namespace vyr::lv2
{
// JUCE's wrapper numbers its ports: two audio inputs, two audio outputs, then its atom
// input and output, latency, free-wheeling and enabled. Our controls follow them.
constexpr uint32_t atomInputPort = 4;
constexpr uint32_t atomOutputPort = 5;
constexpr uint32_t firstControlPort = 9;

struct ControlPort
{
    uint32_t index;
    const char* parameterId; // also the port's symbol
    float minimum;
    float maximum;
    bool toggled;
};

// In the order of the processor's parameters; the bundle's description is written from
// the parameters themselves and checks that they match this table.
constexpr ControlPort controlPorts[] = {
    { firstControlPort, "source", 0.0f, 2.0f, false },
    { firstControlPort + 1, "listen", 0.0f, 1.0f, true },
};

constexpr size_t numControlPorts = sizeof (controlPorts) / sizeof (controlPorts[0]);

// The value the plug-in takes for a host's control value: a toggle is on above one
// half; a choice is the nearest whole step inside its range.
float legalValue (const ControlPort& port, float value) noexcept;

// Appends the control ports, the analyser class and the factory presets' port values to
// the Turtle files JUCE wrote beside the library; 0 on success, as JUCE's own writer.
int writeControlPortTurtle (const char* libraryPath);
} // namespace vyr::lv2
