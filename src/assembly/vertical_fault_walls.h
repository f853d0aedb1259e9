#pragma once

#include <absl/container/flat_hash_map.h>

#include <tessark/geometry/vector.h>

#include "assembly/assembly_context.h"

// The fault surfaces standing vertical, rebuilt as walls. No plan-view
// triangle lies under such a surface; its lines (where horizons, the top and
// the bottom meet it) run along the plan-view edges of its trace, and the
// pillars of the trace carry their nodes. Over each trace edge, the wall is
// the strip between the two pillars from the node of one line to the node of
// the next, the lines ordered by height.
namespace brevane::internal
{
    // Twice the vector area of the mesh of each fault surface standing
    // vertical: the side it faces. Read before the meshes are replaced.
    [[nodiscard]] absl::flat_hash_map< uuid, Vector3D >
    vertical_fault_area_vectors( const StructuralModel& model );

    // Rebuilds every surface of area_vectors as a wall along its trace, on
    // the unique vertices of the surfaces whose lines it carries, facing the
    // side its input faced (area_vectors). Throws a TessarkException naming
    // the surface when a pillar of its trace misses the node of one of its
    // lines, or when no plan-view edge carries its lines.
    void build_vertical_fault_walls( const AssemblyContext& context,
        const TopVertexSurfaceVertices& surface_vertices,
        const absl::flat_hash_map< uuid, Vector3D >& area_vectors );
} // namespace brevane::internal
