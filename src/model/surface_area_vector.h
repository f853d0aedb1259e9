#pragma once

#include <tessark/geometry/vector.h>
#include <tessark/mesh/surface_mesh.h>

namespace brevane::internal
{
    // Twice the mesh's vector area: the sum over its polygons of the cross
    // products around their first vertex, in polygon then corner order. Its
    // sign along an axis tells which way the surface faces.
    [[nodiscard]] Vector3D surface_area_vector( const SurfaceMesh< 3 >& mesh );
} // namespace brevane::internal
