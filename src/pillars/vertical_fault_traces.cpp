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
        const auto& model = context.model;
        for( const auto& macro_edge :
            context.background_surface.incident_macro_edges( vertex ) )
        {
            if( !model.has_line( macro_edge.mesh_id ) )
            {
                continue;
            }
            for( const auto& incidence :
                model.incidences( macro_edge.mesh_id ) )
            {
                if( is_vertical_fault( context, incidence.id() ) )
                {
                    return true;
                }
            }
        }
        return false;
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
