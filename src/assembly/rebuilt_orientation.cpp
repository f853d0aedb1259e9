#include "assembly/rebuilt_orientation.h"

#include "model/surface_area_vector.h"

namespace brevane::internal
{
    absl::flat_hash_set< uuid > surfaces_rebuilt_facing_down(
        const StructuralModel& model, absl::Span< const uuid > bottom_surfaces )
    {
        absl::flat_hash_set< uuid > facing_down{ bottom_surfaces.begin(),
            bottom_surfaces.end() };
        for( const auto& fault : model.faults() )
        {
            for( const auto& item : model.fault_items( fault ) )
            {
                if( surface_area_vector( model.surface( item.id() ).mesh() )
                        .value( 2 )
                    < 0 )
                {
                    facing_down.insert( item.id() );
                }
            }
        }
        return facing_down;
    }
} // namespace brevane::internal
