#include "engine/simd/SimdPaths.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Which twins ran belongs with the figures: VYR_SIMD=off gives the plain ones.
    benchmark::AddCustomContext ("simd", simd::pathName());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
