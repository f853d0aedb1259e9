#include <halven/decimation/removable_polygon_edges.h>

#include <algorithm>

namespace brevane::internal
{
    std::vector< SurfaceEdge2D > removable_polygon_edges(
        const BackgroundSurface& background )
    {
        const auto& surface = background.surface();
        std::vector< bool > removable( surface.nb_vertices(), false );
        for( index_t vertex = 0; vertex < surface.nb_vertices(); vertex++ )
        {
            removable[vertex] = background.macro_vertices( vertex ).empty()
                                && !surface.is_vertex_on_border( vertex );
        }
        std::vector< SurfaceEdge2D > edges;
        for( index_t polygon = 0; polygon < surface.nb_polygons(); polygon++ )
        {
            const auto vertices = surface.polygon_vertices( polygon );
            const auto size = static_cast< local_index_t >( vertices.size() );
            for( local_index_t local = 0; local < size; local++ )
            {
                const auto start = vertices[local];
                const auto end = vertices[( local + 1 ) % size];
                if( !removable[start] && !removable[end] )
                {
                    continue;
                }
                SurfaceEdge2D edge;
                edge.polygon_edge = { polygon, local };
                edge.vertices = { std::min( start, end ), std::max( start, end ) };
                edges.push_back( edge );
            }
        }
        return edges;
    }
} // namespace brevane::internal
