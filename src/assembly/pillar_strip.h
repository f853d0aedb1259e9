#pragma once

#include <vector>

#include <absl/container/inlined_vector.h>
#include <absl/types/span.h>

#include <tessark/basic/common.h>

// The faces of the vertical strip between two neighbouring pillars, from a
// chain of nodes down one to a chain of nodes down the other. The side
// walls and the cells beside a vertical fault cut such a strip alike, so
// that their faces match.
namespace brevane::internal
{
    // A corner of a strip face: a node of the first or of the second chain.
    struct StripCorner
    {
        bool second;
        index_t position;
    };

    using StripFace = absl::InlinedVector< StripCorner, 4 >;

    // The faces between the chains, given the heights of their nodes from
    // the top down (at least one node each). Chains of one size give a
    // quadrangle per pair of consecutive rows, node to node; otherwise
    // triangles zip the chains by height, the first chain's node first
    // among equal heights. Every face runs down the first chain and up the
    // second. The first chain must be that of the pillar with the lower
    // plan-view index, so that every caller gets the same faces.
    [[nodiscard]] std::vector< StripFace > strip_faces(
        absl::Span< const double > first_heights,
        absl::Span< const double > second_heights );
} // namespace brevane::internal
