#include "pillars/vertical_fault_surfaces.h"

#include <cmath>

#include <tessark/geometry/vector.h>

namespace brevane::internal
{
    bool stands_vertical( const SurfaceMesh< 3 >& mesh )
    {
        if( mesh.nb_polygons() == 0 )
        {
            return false;
        }
        for( index_t polygon = 0; polygon < mesh.nb_polygons(); polygon++ )
        {
            if( mesh.nb_polygon_vertices( polygon ) != 3 )
            {
                return false;
            }
            const auto& a = mesh.point( mesh.polygon_vertex( { polygon, 0 } ) );
            const auto& b = mesh.point( mesh.polygon_vertex( { polygon, 1 } ) );
            const auto& c = mesh.point( mesh.polygon_vertex( { polygon, 2 } ) );
            const auto normal = Vector3D{ a, b }.cross( Vector3D{ a, c } );
            if( std::abs( normal.value( 2 ) ) > 1e-9 * normal.length() )
            {
                return false;
            }
        }
        return true;
    }

    absl::flat_hash_set< uuid > vertical_fault_surfaces(
        const StructuralModel& model )
    {
        absl::flat_hash_set< uuid > surfaces;
        for( const auto& fault : model.faults() )
        {
            for( const auto& item : model.fault_items( fault ) )
            {
                if( model.has_surface( item.id() )
                    && stands_vertical( model.surface( item.id() ).mesh() ) )
                {
                    surfaces.insert( item.id() );
                }
            }
        }
        return surfaces;
    }
} // namespace brevane::internal
