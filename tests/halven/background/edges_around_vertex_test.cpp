#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tessark/basic/tessark_exception.h>

#include <halven/background/edges_around_vertex.h>

#include "background_fixture.h"
#include "support/mesh_fixtures.h"

namespace brevane::internal
{
    namespace
    {
        // Every live vertex gets its neighbours in the order of
        // vertices_around_vertex, each with the edge the vertex-pair look-up
        // finds, whether given the vertex or its fan.
        void expect_edges_as_looked_up(
            const TriangulatedSurface2D& surface,
            const BackgroundSurfaceModifier& modifier )
        {
            for( index_t vertex = 0; vertex < surface.nb_vertices(); vertex++ )
            {
                if( modifier.is_vertex_deleted( vertex ) )
                {
                    continue;
                }
                VertexEdges expected;
                for( const auto neighbour :
                    surface.vertices_around_vertex( vertex ) )
                {
                    expected.push_back( { neighbour,
                        surface.edges()
                            .edge_from_vertices( { vertex, neighbour } )
                            .value_or( NO_ID ) } );
                }
                EXPECT_EQ( edges_around_vertex( surface, vertex ), expected )
                    << "vertex " << vertex;
                EXPECT_EQ( edges_around_vertex(
                               surface, surface.polygons_around_vertex( vertex ) ),
                    expected )
                    << "vertex " << vertex;
            }
        }
    } // namespace

    TEST( EdgesAroundVertex, match_the_vertex_pair_look_up_on_a_grid )
    {
        const auto surface = brevane::test::grid_surface< 2 >( 3, 2 );
        const auto border_corner = edges_around_vertex( *surface, 0 );
        ASSERT_EQ( border_corner.size(), 3 );
        EXPECT_EQ( border_corner.front().neighbour, 1 );
        test::BackgroundFixture fixture{ brevane::test::grid_surface< 2 >( 3, 2 ) };
        expect_edges_as_looked_up( fixture.mesh(), *fixture.modifier );
    }

    TEST( EdgesAroundVertex, follow_flips_and_collapses_before_a_clean )
    {
        // Inner vertices (1, 1) = 5, (2, 1) = 6 and (2, 2) = 10 of a 3 x 3
        // grid; the collapses and the flip leave edges no triangle uses in
        // the edge table, which the answer must not give.
        test::BackgroundFixture fixture{ brevane::test::grid_surface< 2 >( 3, 3 ) };
        auto& modifier = *fixture.modifier;
        const auto& surface = fixture.mesh();
        modifier.collapse_edge( 5, 6 );
        expect_edges_as_looked_up( surface, modifier );
        const auto diagonal = surface.polygon_edge_from_vertices( 0, 6 );
        ASSERT_TRUE( diagonal.has_value() );
        ASSERT_TRUE( modifier.is_flip_edge_valid( *diagonal ) );
        modifier.flip_edge( *diagonal );
        expect_edges_as_looked_up( surface, modifier );
        ASSERT_TRUE( modifier.is_collapse_edge_valid( 6, 10 ) );
        modifier.collapse_edge( 6, 10 );
        expect_edges_as_looked_up( surface, modifier );
        static_cast< void >( modifier.clean() );
        expect_edges_as_looked_up( surface, modifier );
    }

    TEST( EdgesAroundVertex, isolated_and_missing_vertices )
    {
        auto surface = brevane::test::grid_surface< 2 >( 1, 1 );
        const auto isolated = TriangulatedSurfaceBuilder2D::create( *surface )
                                  ->create_point( Point2D{ { 5, 5 } } );
        EXPECT_TRUE( edges_around_vertex( *surface, isolated ).empty() );
        EXPECT_THROW( static_cast< void >( edges_around_vertex(
                          *surface, surface->nb_vertices() ) ),
            TessarkException );
    }
} // namespace brevane::internal
