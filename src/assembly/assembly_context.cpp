#include "assembly/assembly_context.h"


namespace brevane::internal
{
    std::optional< index_t > surface_vertex_on_pillar(
        const TopVertexSurfaceVertices& vertices,
        index_t top_vertex,
        const uuid& surface )
    {
        for( const auto& [vertex_surface, vertex] : vertices.at( top_vertex ) )
        {
            if( vertex_surface == surface )
            {
                return vertex;
            }
        }
        return std::nullopt;
    }
} // namespace brevane::internal
