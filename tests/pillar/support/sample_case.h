#pragma once

#include <ostream>

#include <tessark/basic/common.h>

#include <samples/sample_model.h>

namespace brevane::test
{
    // A small factory model of a parameterised test: its numbers of horizons
    // and faults and the number of top triangles it aims at.
    struct SampleCase
    {
        index_t nb_horizons;
        index_t nb_faults;
        index_t target_top_triangles;
    };

    // Writes "H<horizons>_F<faults>_T<top triangles>", which is also the
    // case's test name under testing::PrintToStringParamName.
    void PrintTo( const SampleCase& sample_case, std::ostream* out );

    // The small sample model of the case.
    [[nodiscard]] SampleModel sample_model_of( const SampleCase& sample_case );
} // namespace brevane::test
