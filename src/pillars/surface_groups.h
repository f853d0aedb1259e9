#pragma once

#include <vector>

#include <tessark/model/structural_model.h>

#include "model/model_questions.h"
#include "pillars/pillar.h"

// The groups of surfaces that behave as one layer, and the collection tags
// that decide them.
namespace brevane::internal
{
    // The number of horizons with at least one item.
    [[nodiscard]] index_t nb_non_empty_horizons(
        const StructuralModel& model );

    // One group per (horizon, block): for each block in model order, each of
    // its boundary surfaces that is neither a model boundary nor a fault
    // starts a group with the items of its first horizon that bound the same
    // block, in item order; then one group per fault with all its items.
    // Throws a TessarkException naming the surface when a block boundary is
    // in no horizon, fault or model-boundary collection.
    [[nodiscard]] std::vector< SurfaceGroup >
        compute_surface_groups( const StructuralModel& model );
} // namespace brevane::internal
