#include <halven/background/edges_around_vertex.h>

#include <algorithm>

namespace brevane::internal
{
    VertexEdges edges_around_vertex(
        const SurfaceMesh< 2 >& surface, index_t vertex )
    {
        return edges_around_vertex(
            surface, surface.polygons_around_vertex( vertex ) );
    }

    VertexEdges edges_around_vertex(
        const SurfaceMesh< 2 >& surface, const PolygonsAroundVertex& fan )
    {
        VertexEdges result;
        const auto add = [&surface, &result]( const PolygonVertex& end,
                             const PolygonEdge& polygon_edge ) {
            const auto neighbour = surface.polygon_vertex( end );
            if( std::find_if( result.begin(), result.end(),
                    [neighbour]( const VertexEdge& known ) {
                        return known.neighbour == neighbour;
                    } )
                == result.end() )
            {
                result.push_back(
                    { neighbour, surface.polygon_edge( polygon_edge ) } );
            }
        };
        for( const auto& corner : fan )
        {
            // The outgoing edge of the corner leads to the next vertex, the
            // incoming one comes from the previous vertex.
            const auto previous = surface.previous_polygon_vertex( corner );
            add( surface.next_polygon_vertex( corner ), PolygonEdge{ corner } );
            add( previous, PolygonEdge{ previous } );
        }
        return result;
    }
} // namespace brevane::internal
