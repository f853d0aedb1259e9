#pragma once

#include <vector>

#include <absl/container/btree_set.h>
#include <absl/types/span.h>

#include <tessark/mesh/mesh_element.h>
#include <tessark/model/brep.h>

#include "model/model_questions.h"
#include "pillars/pillar_context.h"

// What the walks along the side walls of one border pillar read, and how
// they record the surfaces and lines that the cuts pass.
namespace brevane::internal
{
    // The model, the caller's two lists and the pillar, borrowed for the
    // walks of one border pillar.
    struct SideWallContext
    {
        const BRep& model;
        absl::Span< const uuid > top_surfaces;
        absl::Span< const uuid > bottom_surfaces;
        // Recorded points take the x and y of the pillar's top.
        Point3D pillar_top;
    };

    // The lines the walks pass, ordered so that the pillar gets them in the
    // same order in every run.
    using LineSet = absl::btree_set< uuid >;

    // For each component vertex of the unique vertex: a surface that is not
    // a side wall gets the pillar's x and y with the height of that vertex
    // (unless it has a point already); a line joins the line set.
    void record_vertex_components(
        const SideWallContext& context, index_t unique_vertex,
        KnownPoints& known_points, LineSet& lines );

    // For a crossing point on an edge of the surface: every surface sharing
    // the edge that is not a side wall gets the pillar's x and y with the
    // crossing's height (unless it has a point already); every line sharing
    // the edge joins the line set.
    void record_edge_components(
        const SideWallContext& context, const PolygonEdge& edge,
        const Point3D& point, const uuid& surface, KnownPoints& known_points,
        LineSet& lines );

    // The layer surfaces among the component vertices of the unique vertex,
    // in component order.
    [[nodiscard]] std::vector< uuid > layer_surfaces_at(
        const SideWallContext& context, index_t unique_vertex );
} // namespace brevane::internal
