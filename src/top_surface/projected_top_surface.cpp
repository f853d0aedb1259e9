#include "top_surface/projected_top_surface.h"

#include <tessark/basic/tessark_exception.h>

namespace brevane::internal
{
    ProjectedTopSurface project_top_surface( const Surface< 3 >& surface )
    {
        const auto* mesh =
            dynamic_cast< const TriangulatedSurface< 3 >* >( &surface.mesh() );
        TESSARK_EXCEPTION( mesh != nullptr,
            "[PillarStructuralModelBuilder] Top surface \"", surface.name(),
            "\" (", surface.id().string(), ") is not a triangulated surface" );
        ProjectedTopSurface projected{ *mesh, {} };
        projected.triangles.reserve( mesh->nb_polygons() );
        for( index_t triangle = 0; triangle < mesh->nb_polygons(); triangle++ )
        {
            const auto vertices = mesh->polygon_vertices( triangle );
            projected.triangles.push_back(
                { mesh->point( vertices[0] ).project_point( 2 ),
                    mesh->point( vertices[1] ).project_point( 2 ),
                    mesh->point( vertices[2] ).project_point( 2 ) } );
        }
        return projected;
    }
} // namespace brevane::internal
