#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Builds one JSON object on a single line. Floats keep enough digits to read back the
// exact single-precision value; non-finite numbers, which JSON cannot carry, become null.
class JsonWriter
{
public:
    JsonWriter();

    void add (const char* name, int value);
    void add (const char* name, std::int64_t value);
    void add (const char* name, float value);
    void add (const char* name, double value);
    void add (const char* name, bool value);
    void add (const char* name, const juce::String& value);
    void addArray (const char* name, const int* values, int count);
    void addArray (const char* name, const float* values, int count);

    // Starts a member whose value the caller writes with the raw functions below.
    void beginMember (const char* name);
    void appendRaw (const char* text);
    void appendNumber (int value);
    void appendNumber (float value);

    // Closes the object and hands over its text.
    std::string finish();

private:
    void appendString (const juce::String& value);

    template <typename Value>
    void appendList (const char* name, const Value* values, int count);

    std::string text;
    bool firstMember = true;
};
