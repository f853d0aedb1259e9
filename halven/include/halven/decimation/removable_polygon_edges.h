#pragma once

#include <vector>

#include <halven/background/background_surface.h>
#include <halven/decimation/surface_edge.h>

namespace brevane::internal
{
    // The polygon edges of the background surface, in the order of
    // all_polygon_edges, that have an end a BackgroundSurfaceDecimator may
    // remove: an inner vertex without macro vertex record. An edge between
    // two other vertices is never collapsed by such a decimator (its
    // allowed_collapse_edge refuses both directions), and collapses never
    // give a vertex records or put it on the border: a decimation over
    // these edges does what one over all polygon edges does, without
    // visiting the many edges that cannot change.
    [[nodiscard]] std::vector< SurfaceEdge2D > removable_polygon_edges(
        const BackgroundSurface& background );
} // namespace brevane::internal
