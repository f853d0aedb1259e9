#pragma once

#include <absl/types/span.h>

#include "pillars/pillar_context.h"

// The pillars standing on the trace of a vertical fault. Such a pillar meets
// the fault blocks on both sides of the fault: each side's surfaces go down
// the surface groups order, but the two sides, one beside the other, are not
// one above the other. Along the pillar, the nodes of both sides are the
// nodes of the fault wall's vertical line, so they are listed by height.
namespace brevane::internal
{
    // True when a line through the plan-view vertex bounds a vertical fault
    // surface.
    [[nodiscard]] bool is_on_vertical_fault_trace(
        const PillarModelContext& context, index_t vertex );

    // Sorts the intersections of every pillar on a vertical fault trace by
    // decreasing height, keeping the order of the surface groups among equal
    // heights. The pillars are those of every plan-view vertex, in vertex
    // order.
    void sort_vertical_fault_trace_pillars(
        const PillarModelContext& context, absl::Span< Pillar > pillars );
} // namespace brevane::internal
