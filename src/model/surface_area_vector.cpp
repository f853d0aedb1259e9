#include "model/surface_area_vector.h"

namespace brevane::internal
{
    Vector3D surface_area_vector( const SurfaceMesh< 3 >& mesh )
    {
        Vector3D area{ { 0, 0, 0 } };
        for( index_t polygon = 0; polygon < mesh.nb_polygons(); polygon++ )
        {
            const auto vertices = mesh.polygon_vertices( polygon );
            const auto& origin = mesh.point( vertices[0] );
            for( std::size_t corner = 1; corner + 1 < vertices.size();
                 corner++ )
            {
                area = area
                       + Vector3D{ origin, mesh.point( vertices[corner] ) }
                             .cross( Vector3D{
                                 origin, mesh.point( vertices[corner + 1] ) } );
            }
        }
        return area;
    }
} // namespace brevane::internal
