#include "processor/FactoryPreset.h"

std::vector<FactoryPreset> makeFactoryPresets()
{
    return {
        { "Default", { { "source", 0.0f }, { "listen", 1.0f } } },
        { "Instrumental", { { "source", 1.0f }, { "listen", 1.0f } } },
        { "Acapella", { { "source", 2.0f }, { "listen", 1.0f } } },
    };
}
