#include "pillars/highest_hit.h"

namespace brevane::internal
{
    std::optional< Point3D > highest_hit( const RayTracing3D& tracer )
    {
        std::optional< Point3D > highest;
        for( const auto& hit : tracer.all_intersections() )
        {
            if( !highest || hit.point.value( 2 ) > highest->value( 2 ) )
            {
                highest = hit.point;
            }
        }
        return highest;
    }
} // namespace brevane::internal
