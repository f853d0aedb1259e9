#pragma once

#include <absl/container/flat_hash_set.h>

#include <tessark/model/brep_builder.h>

#include "top_surface/top_surface_plan_view.h"

namespace brevane::internal
{
    // Gives every surface and block of the model a new empty mesh, to be
    // rebuilt from the pillars: a polygonal surface for each side wall (a
    // model boundary in neither list) and each of the walls (the vertical
    // faults), a triangulated surface for every other surface, a hybrid
    // solid for each block. Unique vertices bound to the old meshes are
    // unbound.
    void reset_model_meshes( const TopSurfaceContext& context,
        BRepBuilder& builder, const absl::flat_hash_set< uuid >& walls = {} );
} // namespace brevane::internal
