#include "pillar/support/sample_case.h"

#include <samples/small_sample_models.h>

namespace brevane::test
{
    void PrintTo( const SampleCase& sample_case, std::ostream* out )
    {
        *out << "H" << sample_case.nb_horizons << "_F" << sample_case.nb_faults
             << "_T" << sample_case.target_top_triangles;
    }

    SampleModel sample_model_of( const SampleCase& sample_case )
    {
        auto parameters = small_sample_parameters(
            sample_case.nb_horizons, sample_case.nb_faults );
        parameters.resolution.target_top_triangles =
            sample_case.target_top_triangles;
        return build_sample_model( parameters );
    }
} // namespace brevane::test
