#include "model/vertical_fault_surfaces.h"

#include <cmath>

#include <tessark/geometry/vector.h>

#include "model/model_questions.h"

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
            // Twice the polygon's vector area, from its first vertex.
            const auto vertices = mesh.polygon_vertices( polygon );
            const auto& origin = mesh.point( vertices[0] );
            Vector3D area{ { 0, 0, 0 } };
            for( std::size_t corner = 1; corner + 1 < vertices.size();
                 corner++ )
            {
                area =
                    area
                    + Vector3D{ origin, mesh.point( vertices[corner] ) }.cross(
                        Vector3D{
                            origin, mesh.point( vertices[corner + 1] ) } );
            }
            if( std::abs( area.value( 2 ) ) > 1e-9 * area.length() )
            {
                return false;
            }
        }
        return true;
    }

    bool is_vertical_fault_surface( const BRep& model, const uuid& surface )
    {
        return is_fault_surface( model, surface )
               && stands_vertical( model.surface( surface ).mesh() );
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
