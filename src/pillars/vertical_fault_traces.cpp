#include "pillars/vertical_fault_traces.h"

#include <algorithm>

namespace brevane::internal
{
    bool is_on_vertical_fault_trace(
        const PillarModelContext& context, index_t vertex )
    {
        if( context.vertical_faults == nullptr
            || context.vertical_faults->empty() )
        {
            return false;
        }
        return any_surface_on_lines_at( context, vertex,
            [&context]( const uuid& surface )
            {
                return is_vertical_fault( context, surface );
            } );
    }

    void sort_vertical_fault_trace_pillars(
        const PillarModelContext& context, absl::Span< Pillar > pillars )
    {
        if( context.vertical_faults == nullptr
            || context.vertical_faults->empty() )
        {
            return;
        }
        for( index_t vertex = 0; vertex < pillars.size(); vertex++ )
        {
            if( !is_on_vertical_fault_trace( context, vertex ) )
            {
                continue;
            }
            auto& pillar = pillars[vertex];
            std::stable_sort( pillar.intersections.begin(),
                pillar.intersections.end(),
                []( const PillarIntersection& upper,
                    const PillarIntersection& lower )
                {
                    return upper.point.value( 2 ) > lower.point.value( 2 );
                } );
        }
    }
} // namespace brevane::internal
