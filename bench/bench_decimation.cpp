#include <chrono>
#include <ctime>
#include <cstdint>
#include <string>
#include <type_traits>

#include <absl/container/flat_hash_map.h>
#include <absl/strings/str_cat.h>

#include <benchmark/benchmark.h>

#include <samples/sample_model.h>

#include "top_surface/top_surface_metric.h"
#include "top_surface/top_surface_plan_view.h"

#include "factory_benchmark.h"
#include "pillars/pillar_context.h"
#include "pillars/surface_groups.h"
#include "pillars/surface_groups_order.h"
#include "top_surface/border_macro_edges.h"
#include "top_surface/decimate_top_surface.h"
#include "top_surface/pillar_update.h"
#include "top_surface/plan_view_statistics.h"
#include "top_surface/surface_ids.h"

// The decimation stage of a build on factory models (five horizons, two
// faults): the decimation and optimisation of the plan view, the pillars of
// every remaining vertex, the slice check and the surface ids, each timed.
namespace
{
    using namespace brevane;
    using Clock = std::chrono::steady_clock;

    double milliseconds_since( Clock::time_point start )
    {
        return std::chrono::duration< double, std::milli >( Clock::now() - start )
            .count();
    }

    // The processor time of the calling thread: the decimation runs on one
    // thread, and its processor time varies much less than its wall time
    // on a machine that other work shares.
    double thread_milliseconds()
    {
        timespec time{};
        clock_gettime( CLOCK_THREAD_CPUTIME_ID, &time );
        return static_cast< double >( time.tv_sec ) * 1e3
               + static_cast< double >( time.tv_nsec ) * 1e-6;
    }

    // A digest of what the stage leaves: the plan view's points, triangles
    // and records, and every pillar. The sample's uuids are new in every
    // run, so they count by first appearance. Equal digests before and
    // after a change of the stage show that it still decimates the same way.
    class StageDigest
    {
    public:
        void add( const void* data, std::size_t size )
        {
            const auto* bytes = static_cast< const unsigned char* >( data );
            for( std::size_t byte = 0; byte < size; byte++ )
            {
                hash_ = ( hash_ ^ bytes[byte] ) * 1099511628211ULL;
            }
        }
        template < typename Value >
        void add( const Value& value )
        {
            static_assert( std::is_arithmetic_v< Value > );
            add( &value, sizeof( Value ) );
        }
        void add( const uuid& id )
        {
            add( ids_.try_emplace( id, ids_.size() ).first->second );
        }
        template < index_t D >
        void add( const Point< D >& point )
        {
            for( index_t axis = 0; axis < D; axis++ )
            {
                add( point.value( axis ) );
            }
        }

        [[nodiscard]] std::string string() const
        {
            return absl::StrCat( "digest ", absl::Hex( hash_ ) );
        }

    private:
        std::uint64_t hash_{ 14695981039346656037ULL };
        absl::flat_hash_map< uuid, std::size_t > ids_;
    };

    std::string stage_digest( const internal::ModifiablePlanView& plan_view,
        absl::Span< const Pillar > pillars )
    {
        StageDigest digest;
        const auto& surface = plan_view.surface;
        const auto& background = plan_view.background;
        for( index_t vertex = 0; vertex < surface.nb_vertices(); vertex++ )
        {
            digest.add( surface.point( vertex ) );
            for( const auto& record : background.macro_vertices( vertex ) )
            {
                digest.add( record.mesh_id );
                digest.add( record.vertex );
            }
        }
        for( index_t polygon = 0; polygon < surface.nb_polygons(); polygon++ )
        {
            for( const auto vertex : surface.polygon_vertices( polygon ) )
            {
                digest.add( vertex );
            }
            for( const auto& record : background.macro_elements( polygon ) )
            {
                digest.add( record.mesh_id );
                digest.add( record.element );
            }
        }
        for( index_t edge = 0; edge < surface.edges().nb_edges(); edge++ )
        {
            for( const auto vertex : surface.edges().edge_vertices( edge ) )
            {
                digest.add( vertex );
            }
            for( const auto& record : background.macro_edges( edge ) )
            {
                digest.add( record.mesh_id );
                digest.add( record.edge );
            }
        }
        for( const auto& pillar : pillars )
        {
            digest.add( pillar.vertex );
            digest.add( pillar.top );
            for( const auto& line : pillar.lines )
            {
                digest.add( line );
            }
            for( const auto& intersection : pillar.intersections )
            {
                digest.add( intersection.surface );
                digest.add( intersection.point );
            }
        }
        return digest.string();
    }

    void decimation_stage( benchmark::State& state )
    {
        const auto sample = build_sample_model(
            bench::factory_parameters(
                static_cast< index_t >( state.range( 0 ) ) ) );
        const internal::TopSurfaceContext tags{ sample.model,
            sample.top_surfaces, sample.bottom_surfaces };
        double nb_top_triangles{ 0 };
        for( const auto& id : sample.top_surfaces )
        {
            nb_top_triangles += sample.model.surface( id ).mesh().nb_polygons();
        }
        for( auto _ : state )
        {
            state.PauseTiming();
            auto plan = internal::create_plan_view();
            internal::project_top_surfaces(
                tags, *plan.surface, plan.background, *plan.z_coordinate );
            const auto metric =
                internal::create_top_surface_metric( *plan.surface );
            internal::insert_model_components(
                tags, *plan.surface, plan.background );
            const auto trees = create_surface_meshes_aabb_trees( sample.model );
            const auto box = sample.model.bounding_box();
            const auto top_z = box.max().value( 2 ) + 1e-6;
            const auto bottom_z = box.min().value( 2 ) - 1.0;
            const auto groups = internal::compute_surface_groups( sample.model );
            const auto order = internal::find_surface_groups_order(
                { sample.model, sample.top_surfaces, sample.bottom_surfaces,
                    *plan.surface, *plan.z_coordinate, trees },
                groups, bottom_z );
            const internal::PillarModelContext context{ sample.model,
                sample.top_surfaces, sample.bottom_surfaces, trees,
                plan.background, order };
            const auto pillars = internal::define_pillars_before_decimation(
                context, top_z, bottom_z );
            const auto before = internal::plan_view_statistics( plan.background );
            state.ResumeTiming();

            auto start = Clock::now();
            const auto thread_start = thread_milliseconds();
            internal::add_border_macro_edges( plan.background, pillars );
            const auto kept = internal::decimate_top_surface(
                context, { *plan.surface, plan.background }, pillars, metric );
            state.counters["decimation_ms"] = milliseconds_since( start );
            state.counters["decimation_cpu_ms"] =
                thread_milliseconds() - thread_start;

            start = Clock::now();
            const auto all_pillars =
                internal::collect_pillars( context, kept, top_z, bottom_z );
            state.counters["collect_pillars_ms"] = milliseconds_since( start );

            start = Clock::now();
            internal::check_pillar_slices( context, all_pillars );
            state.counters["slice_check_ms"] = milliseconds_since( start );

            start = Clock::now();
            auto surface_ids = internal::find_or_create_surface_ids( *plan.surface );
            internal::assign_surface_ids( tags, plan.background, *surface_ids );
            state.counters["surface_ids_ms"] = milliseconds_since( start );

            state.PauseTiming();
            const auto after = internal::plan_view_statistics( plan.background );
            state.counters["vertices_before"] = before.nb_vertices;
            state.counters["vertices_after"] = after.nb_vertices;
            state.counters["angle_before"] = before.minimal_angle;
            state.counters["angle_after"] = after.minimal_angle;
            state.counters["removed_per_s"] = benchmark::Counter(
                static_cast< double >( before.nb_vertices )
                    - static_cast< double >( after.nb_vertices ),
                benchmark::Counter::kIsRate );
            state.SetLabel( stage_digest(
                { *plan.surface, plan.background }, all_pillars ) );
            state.ResumeTiming();
        }
        state.counters["top_triangles"] = nb_top_triangles;
    }
    BENCHMARK( decimation_stage )->Apply( bench::factory_sizes );
} // namespace

BENCHMARK_MAIN();
