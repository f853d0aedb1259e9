#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <halven/decimation/background_surface_decimator.h>
#include <halven/decimation/removable_polygon_edges.h>

#include "plan_view_fixture.h"
#include "short_edge_operator.h"

namespace brevane::internal
{
    namespace
    {
        bool is_removable( const test::PlanView& plan_view, index_t vertex )
        {
            const auto& fixture = *plan_view.fixture;
            return fixture.background->macro_vertices( vertex ).empty()
                   && !fixture.mesh().is_vertex_on_border( vertex );
        }

        // The live triangles, each as its vertex points in polygon order.
        std::vector< std::array< Point2D, 3 > > live_triangles(
            const test::PlanView& plan_view )
        {
            const auto& fixture = *plan_view.fixture;
            std::vector< std::array< Point2D, 3 > > triangles;
            for( index_t polygon = 0; polygon < fixture.mesh().nb_polygons();
                 polygon++ )
            {
                if( fixture.modifier->is_polygon_deleted( polygon ) )
                {
                    continue;
                }
                const auto vertices = fixture.mesh().polygon_vertices( polygon );
                triangles.push_back( { fixture.mesh().point( vertices[0] ),
                    fixture.mesh().point( vertices[1] ),
                    fixture.mesh().point( vertices[2] ) } );
            }
            return triangles;
        }
    } // namespace

    // The removable edges are the polygon edges with a removable end, in
    // the same order; a decimation over them makes the same collapses, in
    // the same order, as one over all polygon edges.
    TEST( RemovablePolygonEdges, decimate_as_all_polygon_edges_do )
    {
        struct Case
        {
            index_t nb_squares;
            index_t nb_traces;
            unsigned seed;
            double length;
        };
        for( const auto& test_case : std::vector< Case >{
                 { 10, 3, 11, 1.5 }, { 14, 8, 12, 3 }, { 12, 0, 13, 2.5 } } )
        {
            SCOPED_TRACE( testing::Message() << "seed " << test_case.seed );
            test::PlanView all{ test_case.nb_squares, test_case.nb_traces,
                test_case.seed };
            test::PlanView removable{ test_case.nb_squares, test_case.nb_traces,
                test_case.seed };
            const auto& mesh = removable.fixture->mesh();

            std::vector< SurfaceEdge2D > expected;
            for( const auto& edge : all_polygon_edges( mesh ) )
            {
                if( is_removable( removable, edge.vertices[0] )
                    || is_removable( removable, edge.vertices[1] ) )
                {
                    expected.push_back( edge );
                }
            }
            const auto edges =
                removable_polygon_edges( *removable.fixture->background );
            EXPECT_EQ( edges, expected );
            ASSERT_FALSE( edges.empty() );
            ASSERT_LT( edges.size(), all_polygon_edges( mesh ).size() );

            for( auto* plan_view : { &all, &removable } )
            {
                const test::ShortEdgeOperator short_edges{
                    *plan_view->fixture->background, test_case.length
                };
                BackgroundSurfaceDecimator decimator{ *plan_view->constraints,
                    short_edges };
                decimator.apply( plan_view == &all
                                     ? all_polygon_edges( plan_view->fixture->mesh() )
                                     : edges );
            }
            EXPECT_LT( removable.nb_live_vertices(), mesh.nb_vertices() );
            EXPECT_EQ( removable.nb_live_vertices(), all.nb_live_vertices() );
            EXPECT_EQ( live_triangles( removable ), live_triangles( all ) );
        }
    }

    TEST( RemovablePolygonEdges, none_without_removable_vertex )
    {
        test::PlanView plan_view{ 3, 0, 14 };
        auto& fixture = *plan_view.fixture;
        for( index_t vertex = 0; vertex < fixture.mesh().nb_vertices(); vertex++ )
        {
            fixture.background_builder->add_macro_vertex_info(
                { fixture.top, vertex }, vertex );
        }
        EXPECT_THAT( removable_polygon_edges( *fixture.background ),
            testing::IsEmpty() );
    }
} // namespace brevane::internal
