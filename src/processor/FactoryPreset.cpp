/*
 * Builds the presets, whose order gives the host's program numbers. A source mode is held as its
 * enum number in a float, which the processor later rounds back to a mode.
 */
#include "processor/FactoryPreset.h"

#include "engine/SourceMode.h"
#include "processor/ParameterLayout.h"

namespace
{
float sourceValue (SourceMode mode)
{
    return (float) static_cast<int> (mode);
}
} // namespace

std::vector<FactoryPreset> makeFactoryPresets()
{
    return {
        { "Default", { { parameterIds::source, sourceValue (SourceMode::Auto) }, { parameterIds::listen, 1.0f } } },
        { "Instrumental", { { parameterIds::source, sourceValue (SourceMode::Beat) }, { parameterIds::listen, 1.0f } } },
        { "Acapella", { { parameterIds::source, sourceValue (SourceMode::Voz) }, { parameterIds::listen, 1.0f } } },
    };
}
