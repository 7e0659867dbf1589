#pragma once

// Which kind of material the analysis expects; the value of the "source" parameter.
enum class SourceMode : int
{
    Auto = 0,
    Beat = 1,
    Voz = 2
};
