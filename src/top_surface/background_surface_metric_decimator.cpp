#include "top_surface/background_surface_metric_decimator.h"

#include <algorithm>

#include <tessark/geometry/distance.h>

#include <halven/background/edges_around_vertex.h>
#include <halven/decimation/removable_polygon_edges.h>

namespace brevane::internal
{
    class BackgroundSurfaceMetricDecimator::Impl
    {
    public:
        Impl( BackgroundSurfaceConstraintModifier& modifier_in,
            const Metric& metric_in )
            : modifier( modifier_in ), metric( metric_in )
        {
        }

        // True when merging a into b would leave a trace edge at a longer
        // than 1.2 x, x the target length at b; only checked when the edge
        // (a, b) is a trace edge of at least 0.3 x.
        [[nodiscard]] bool stretches_trace( const OrientedEdge& edge )
        {
            const auto& background = modifier.modifiable_background().first;
            const auto& surface = background.surface();
            const auto a = edge.vertices[0];
            const auto b = edge.vertices[1];
            const auto& b_point = surface.point( b );
            const auto target = metric.grid_metric.metric( b_point, Vector2D{} );
            if( background.macro_edges( collapsed_edge( surface, edge ) ).empty()
                || point_point_distance( surface.point( a ), b_point )
                       < 0.3 * target )
            {
                return false;
            }
            for( const auto& [c, neighbour] : edges_around_vertex( surface, a ) )
            {
                if( !background.macro_edges( neighbour ).empty()
                    && point_point_distance( b_point, surface.point( c ) )
                           > 1.2 * target )
                {
                    return true;
                }
            }
            return false;
        }

    private:
        // The unique edge of the oriented edge: the one its polygon edge
        // holds, which the orchestrator found just before; searched by its
        // vertex pair if that polygon edge no longer joins them.
        [[nodiscard]] static index_t collapsed_edge(
            const TriangulatedSurface2D& surface, const OrientedEdge& edge )
        {
            const auto ends = surface.polygon_edge_vertices( edge.polygon_edge );
            if( std::minmax( ends[0], ends[1] )
                == std::minmax( edge.vertices[0], edge.vertices[1] ) )
            {
                return surface.polygon_edge( edge.polygon_edge );
            }
            return surface.edges().edge_from_vertices( edge.vertices ).value();
        }

        BackgroundSurfaceConstraintModifier& modifier;
        const Metric& metric;
    };

    BackgroundSurfaceMetricDecimator::BackgroundSurfaceMetricDecimator(
        BackgroundSurfaceConstraintModifier& modifier,
        const TriangulatedSurfaceDecimatorOperator< 2 >& op,
        const Metric& metric )
        : BackgroundSurfaceDecimator( modifier, op ),
          impl_( std::make_unique< Impl >( modifier, metric ) )
    {
    }

    BackgroundSurfaceMetricDecimator::~BackgroundSurfaceMetricDecimator() =
        default;

    std::optional< BackgroundSurfaceMetricDecimator::ProcessElementResult >
        BackgroundSurfaceMetricDecimator::collapse_edge( const OrientedEdge& edge )
    {
        if( impl_->stretches_trace( edge ) )
        {
            return std::nullopt;
        }
        return BackgroundSurfaceDecimator::collapse_edge( edge );
    }

    void decimate_background_surface_with_metric(
        BackgroundSurfaceConstraintModifier& modifier,
        const TriangulatedSurfaceDecimatorOperator< 2 >& op,
        const Metric& metric )
    {
        BackgroundSurfaceMetricDecimator decimator{ modifier, op, metric };
        // The same decimation as over all polygon edges: the others join
        // two vertices this decimator never removes.
        decimator.apply(
            removable_polygon_edges( modifier.modifiable_background().first ) );
    }
} // namespace brevane::internal
