#pragma once

#include <absl/container/flat_hash_set.h>

#include <tessark/model/structural_model.h>

// Fault surfaces standing vertical. No column crosses them: the pillars on
// their trace meet them along a segment, so they are never points of a
// pillar; they are rebuilt as walls between the pillars of their trace, from
// the levels of the lines they carry, as the side walls are.
namespace brevane::internal
{
    // True when the mesh has polygons and every one of them stands
    // vertical: its plan-view area is nothing beside its area.
    [[nodiscard]] bool stands_vertical( const SurfaceMesh< 3 >& mesh );

    // A fault surface (in a "Fault" collection) whose mesh stands vertical.
    [[nodiscard]] bool is_vertical_fault_surface(
        const BRep& model, const uuid& surface );

    // The fault surfaces of the model whose mesh stands vertical: the
    // per-build table of is_vertical_fault_surface.
    [[nodiscard]] absl::flat_hash_set< uuid > vertical_fault_surfaces(
        const StructuralModel& model );
} // namespace brevane::internal
