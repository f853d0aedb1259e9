#include "assembly/vertical_fault_walls.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <absl/container/btree_map.h>
#include <absl/container/inlined_vector.h>

#include <tessark/basic/tessark_exception.h>
#include <tessark/mesh/polygonal_surface_builder.h>

#include "assembly/model_boundaries.h"
#include "assembly/unique_vertices.h"
#include "model/surface_area_vector.h"
#include "model/vertical_fault_surfaces.h"

namespace brevane::internal
{
    namespace
    {
        using Polygon = absl::InlinedVector< index_t, 4 >;

        std::string surface_name( const StructuralModel& model, const uuid& id )
        {
            return concatenate(
                "\"", model.surface( id ).name(), "\" (", id.string(), ")" );
        }

        // The surface whose nodes a line of a vertical fault marks: the first
        // surface incident to the line that is neither a vertical fault nor
        // a side wall, so one that pillars meet.
        std::optional< uuid > level_surface( const AssemblyContext& context,
            const absl::flat_hash_map< uuid, Vector3D >& walls,
            const uuid& line )
        {
            for( const auto& incident : context.model.incidences( line ) )
            {
                const auto& surface = incident.id();
                if( !walls.contains( surface )
                    && !is_side_wall( context, surface ) )
                {
                    return surface;
                }
            }
            return std::nullopt;
        }

        // One wall being made: its levels by line, its polygons on the
        // unique vertices of their nodes, and the points of those vertices.
        struct Wall
        {
            absl::flat_hash_map< uuid, uuid > level_of_line;
            std::vector< Polygon > polygons;
            absl::btree_map< index_t, Point3D > points;
            bool has_edge{ false };
        };

        struct Node
        {
            double height;
            uuid level;
            index_t unique_vertex;
        };

        class WallBuilder
        {
        public:
            WallBuilder( const AssemblyContext& context,
                const TopVertexSurfaceVertices& surface_vertices )
                : context_( context ), surface_vertices_( surface_vertices )
            {
            }

            // The strip of the wall over the plan-view edge, between the
            // nodes of the levels the edge carries.
            void add_strip( const uuid& wall_id, Wall& wall,
                const std::array< index_t, 2 >& ends,
                absl::Span< const uuid > levels )
            {
                wall.has_edge = true;
                std::vector< std::array< Node, 2 > > rows;
                for( const auto& level : levels )
                {
                    rows.push_back( { node( wall_id, wall, ends[0], level ),
                        node( wall_id, wall, ends[1], level ) } );
                }
                std::sort( rows.begin(), rows.end(),
                    []( const std::array< Node, 2 >& upper,
                        const std::array< Node, 2 >& lower )
                    {
                        const auto upper_height =
                            upper[0].height + upper[1].height;
                        const auto lower_height =
                            lower[0].height + lower[1].height;
                        if( upper_height != lower_height )
                        {
                            return upper_height > lower_height;
                        }
                        return upper[0].level < lower[0].level;
                    } );
                for( std::size_t row = 1; row < rows.size(); row++ )
                {
                    add_polygon( wall, { rows[row - 1][0].unique_vertex,
                                           rows[row][0].unique_vertex,
                                           rows[row][1].unique_vertex,
                                           rows[row - 1][1].unique_vertex } );
                }
            }

        private:
            // The quadrangle, or the triangle it is where two consecutive
            // corners are one node; nothing when fewer than three remain.
            static void add_polygon(
                Wall& wall, const std::array< index_t, 4 >& corners )
            {
                Polygon polygon;
                for( local_index_t corner = 0; corner < 4; corner++ )
                {
                    if( corners[corner] != corners[( corner + 3 ) % 4] )
                    {
                        polygon.push_back( corners[corner] );
                    }
                }
                if( polygon.size() >= 3 )
                {
                    wall.polygons.push_back( std::move( polygon ) );
                }
            }

            Node node( const uuid& wall_id, Wall& wall, index_t top_vertex,
                const uuid& level ) const
            {
                const auto& pillar = context_.pillars[top_vertex];
                for( const auto& intersection : pillar.intersections )
                {
                    if( intersection.surface != level )
                    {
                        continue;
                    }
                    const auto surface_vertex = pillar_surface_vertex(
                        surface_vertices_, top_vertex, level );
                    const auto unique =
                        context_.model.unique_vertex( surface_vertex );
                    TESSARK_EXCEPTION( unique != NO_ID,
                        "[PillarStructuralModelBuilder] ",
                        surface_vertex.string(),
                        " on the pillar of plan-view "
                        "vertex ",
                        top_vertex, " is bound to no unique vertex" );
                    wall.points.try_emplace( unique, intersection.point );
                    return { intersection.point.value( 2 ), level, unique };
                }
                throw TessarkException{ "[PillarStructuralModelBuilder] The "
                                        "pillar at (",
                    pillar.top.value( 0 ), ", ", pillar.top.value( 1 ),
                    ") on the trace of vertical fault surface ",
                    surface_name( context_.model, wall_id ),
                    " does not meet surface ",
                    surface_name( context_.model, level ),
                    ", whose line on the fault runs there. Check that the "
                    "surface reaches the fault along that line." };
            }

            const AssemblyContext& context_;
            const TopVertexSurfaceVertices& surface_vertices_;
        };

        // Orients the polygons alike, from the first one on through shared
        // edges: two neighbours run their shared edge in opposite directions.
        void orient_alike( std::vector< Polygon >& polygons )
        {
            absl::flat_hash_map< std::pair< index_t, index_t >,
                absl::InlinedVector< index_t, 2 > >
                edge_polygons;
            for( index_t polygon = 0; polygon < polygons.size(); polygon++ )
            {
                const auto& corners = polygons[polygon];
                for( std::size_t local = 0; local < corners.size(); local++ )
                {
                    const auto from = corners[local];
                    const auto to = corners[( local + 1 ) % corners.size()];
                    edge_polygons[std::minmax( from, to )].push_back( polygon );
                }
            }
            std::vector< bool > done( polygons.size(), false );
            for( index_t seed = 0; seed < polygons.size(); seed++ )
            {
                if( done[seed] )
                {
                    continue;
                }
                done[seed] = true;
                std::deque< index_t > queue{ seed };
                while( !queue.empty() )
                {
                    const auto current = queue.front();
                    queue.pop_front();
                    const auto corners = polygons[current];
                    for( std::size_t local = 0; local < corners.size();
                         local++ )
                    {
                        const auto from = corners[local];
                        const auto to = corners[( local + 1 ) % corners.size()];
                        for( const auto other :
                            edge_polygons.at( std::minmax( from, to ) ) )
                        {
                            if( done[other] )
                            {
                                continue;
                            }
                            done[other] = true;
                            auto& other_corners = polygons[other];
                            const auto size = other_corners.size();
                            for( std::size_t other_local = 0;
                                 other_local < size; other_local++ )
                            {
                                if( other_corners[other_local] == from
                                    && other_corners[( other_local + 1 ) % size]
                                           == to )
                                {
                                    std::reverse( other_corners.begin(),
                                        other_corners.end() );
                                    break;
                                }
                            }
                            queue.push_back( other );
                        }
                    }
                }
            }
        }

        // Makes the wall's mesh, facing as the input's area vector, and
        // binds its vertices to their unique vertices.
        void make_mesh( const AssemblyContext& context, const uuid& wall_id,
            Wall& wall, const Vector3D& input_area )
        {
            orient_alike( wall.polygons );
            absl::flat_hash_map< index_t, index_t > vertex_of_unique;
            std::vector< Point3D > points;
            std::vector< index_t > uniques;
            for( const auto& [unique, point] : wall.points )
            {
                vertex_of_unique.emplace(
                    unique, static_cast< index_t >( points.size() ) );
                points.push_back( point );
                uniques.push_back( unique );
            }
            Vector3D area{ { 0, 0, 0 } };
            for( const auto& polygon : wall.polygons )
            {
                const auto& origin = wall.points.at( polygon[0] );
                for( std::size_t corner = 1; corner + 1 < polygon.size();
                     corner++ )
                {
                    area =
                        area
                        + Vector3D{ origin, wall.points.at( polygon[corner] ) }
                              .cross( Vector3D{ origin,
                                  wall.points.at( polygon[corner + 1] ) } );
                }
            }
            const auto flip = area.dot( input_area ) < 0;
            auto builder =
                context.builder
                    .surface_mesh_builder< PolygonalSurfaceBuilder3D >(
                        wall_id );
            const auto first = builder->create_vertices(
                static_cast< index_t >( points.size() ) );
            for( index_t vertex = 0; vertex < points.size(); vertex++ )
            {
                builder->set_point( first + vertex, points[vertex] );
            }
            for( auto& polygon : wall.polygons )
            {
                if( flip )
                {
                    std::reverse( polygon.begin(), polygon.end() );
                }
                for( auto& corner : polygon )
                {
                    corner = first + vertex_of_unique.at( corner );
                }
                builder->create_polygon( polygon );
            }
            builder->compute_polygon_adjacencies();
            std::vector< index_t > unique_vertices(
                first + static_cast< index_t >( points.size() ), NO_ID );
            for( index_t vertex = 0; vertex < uniques.size(); vertex++ )
            {
                unique_vertices[first + vertex] = uniques[vertex];
            }
            context.builder.set_unique_vertices(
                { component_types::surface(), wall_id }, unique_vertices );
        }
    } // namespace

    absl::flat_hash_map< uuid, Vector3D > vertical_fault_area_vectors(
        const StructuralModel& model )
    {
        absl::flat_hash_map< uuid, Vector3D > area_vectors;
        for( const auto& surface : vertical_fault_surfaces( model ) )
        {
            area_vectors.emplace(
                surface, surface_area_vector( model.surface( surface ).mesh() ) );
        }
        return area_vectors;
    }

    void build_vertical_fault_walls( const AssemblyContext& context,
        const TopVertexSurfaceVertices& surface_vertices,
        const absl::flat_hash_map< uuid, Vector3D >& area_vectors )
    {
        if( area_vectors.empty() )
        {
            return;
        }
        const auto& model = context.model;
        // The walls in model order, each with the level of each line.
        std::vector< std::pair< uuid, Wall > > walls;
        absl::flat_hash_map< uuid, std::vector< index_t > > walls_of_line;
        for( const auto& surface : model.surfaces() )
        {
            if( !area_vectors.contains( surface.id() ) )
            {
                continue;
            }
            const auto wall_index = static_cast< index_t >( walls.size() );
            auto& wall = walls.emplace_back( surface.id(), Wall{} ).second;
            auto lines = model.boundaries( surface.id() );
            for( const auto& internal :
                model.internal_components( surface.id() ) )
            {
                lines.push_back( internal );
            }
            for( const auto& line : lines )
            {
                if( !model.has_line( line.id() ) )
                {
                    continue;
                }
                if( const auto level =
                        level_surface( context, area_vectors, line.id() ) )
                {
                    wall.level_of_line.emplace( line.id(), *level );
                    walls_of_line[line.id()].push_back( wall_index );
                }
            }
        }
        WallBuilder builder{ context, surface_vertices };
        const auto& plan_view = context.background_surface.surface();
        const auto& edges = plan_view.edges();
        for( index_t edge = 0; edge < edges.nb_edges(); edge++ )
        {
            // The levels of each wall this edge carries lines of.
            absl::btree_map< index_t, std::vector< uuid > > levels;
            for( const auto& record :
                context.background_surface.macro_edges( edge ) )
            {
                const auto found = walls_of_line.find( record.mesh_id );
                if( found == walls_of_line.end() )
                {
                    continue;
                }
                for( const auto wall : found->second )
                {
                    const auto& level =
                        walls[wall].second.level_of_line.at( record.mesh_id );
                    auto& wall_levels = levels[wall];
                    if( std::find(
                            wall_levels.begin(), wall_levels.end(), level )
                        == wall_levels.end() )
                    {
                        wall_levels.push_back( level );
                    }
                }
            }
            for( const auto& [wall, wall_levels] : levels )
            {
                builder.add_strip( walls[wall].first, walls[wall].second,
                    edges.edge_vertices( edge ), wall_levels );
            }
        }
        for( auto& [wall_id, wall] : walls )
        {
            TESSARK_EXCEPTION( wall.has_edge && !wall.polygons.empty(),
                "[PillarStructuralModelBuilder] No plan-view edge carries "
                "the lines of vertical fault surface ",
                surface_name( model, wall_id ),
                ". Check that the horizons, the top and the bottom meet it "
                "along lines." );
            make_mesh( context, wall_id, wall, area_vectors.at( wall_id ) );
        }
    }
} // namespace brevane::internal
