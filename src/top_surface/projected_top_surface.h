#pragma once

#include <array>
#include <vector>

#include <tessark/geometry/point.h>
#include <tessark/mesh/triangulated_surface.h>
#include <tessark/model/brep.h>

namespace brevane::internal
{
    // A top surface's mesh and its triangles projected on the plan view, in
    // polygon order, each with its corners in polygon order.
    struct ProjectedTopSurface
    {
        const TriangulatedSurface< 3 >& mesh;
        std::vector< std::array< Point2D, 3 > > triangles;
    };

    // Throws a TessarkException naming the surface when its mesh is not a
    // triangulated surface.
    [[nodiscard]] ProjectedTopSurface project_top_surface(
        const Surface< 3 >& surface );
} // namespace brevane::internal
