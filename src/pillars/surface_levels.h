#pragma once

#include <absl/types/span.h>

#include "pillars/pillar.h"

// The levels of the model from the top down, as a pillar meets them and as
// the rebuilt model stacks its slices: the top surfaces, each group of the
// surface groups order, the bottom surfaces.
namespace brevane::internal
{
    struct SurfaceLevel
    {
        // 0 for the tops, 1 + the group's place in the order, 1 + the
        // number of groups for the bottoms.
        index_t index;
        // False for the caller's top and bottom lists.
        bool is_group;
        absl::Span< const uuid > surfaces;
    };

    // Calls action( level ) for each level, top down.
    template < typename Action >
    void for_each_surface_level( absl::Span< const uuid > top_surfaces,
        absl::Span< const SurfaceGroup > groups,
        absl::Span< const uuid > bottom_surfaces,
        const Action& action )
    {
        action( SurfaceLevel{ 0, false, top_surfaces } );
        for( index_t group = 0; group < groups.size(); group++ )
        {
            action( SurfaceLevel{ group + 1, true, groups[group] } );
        }
        action( SurfaceLevel{
            static_cast< index_t >( groups.size() ) + 1, false,
            bottom_surfaces } );
    }
} // namespace brevane::internal
