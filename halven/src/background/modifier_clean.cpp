#include <algorithm>
#include <numeric>

#include "background/modifier_impl.h"

namespace brevane::internal
{
    CleanMappings BackgroundSurfaceModifier::Impl::clean()
    {
        deleted_polygons_.resize( surface.nb_polygons(), false );
        deleted_vertices_.resize( surface.nb_vertices(), false );
        CleanMappings mappings;
        auto deletion =
            builder.delete_polygons_with_edge_mapping( deleted_polygons_ );
        mappings.polygons = std::move( deletion.polygons );
        mappings.edges = std::move( deletion.edges );
        // Without a removed vertex the vertex numbering stays: a compaction
        // would only rebuild the edge look-up as it is (after splits).
        if( std::find( deleted_vertices_.begin(), deleted_vertices_.end(), true )
            != deleted_vertices_.end() )
        {
            mappings.vertices = builder.delete_vertices( deleted_vertices_ );
        }
        else
        {
            mappings.vertices.resize( surface.nb_vertices() );
            std::iota( mappings.vertices.begin(), mappings.vertices.end(),
                index_t{ 0 } );
        }
        tracker_.compact( mappings.vertices, surface.nb_vertices() );
        deleted_polygons_.clear();
        deleted_vertices_.clear();
        return mappings;
    }
} // namespace brevane::internal
