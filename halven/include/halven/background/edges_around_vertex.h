#pragma once

#include <absl/container/inlined_vector.h>

#include <tessark/mesh/surface_mesh.h>

namespace brevane::internal
{
    // An edge at a vertex: the neighbour it leads to and its unique edge
    // (SurfaceMesh::edges()).
    struct VertexEdge
    {
        [[nodiscard]] bool operator==( const VertexEdge& other ) const = default;

        index_t neighbour{ NO_ID };
        index_t edge{ NO_ID };
    };

    using VertexEdges = absl::InlinedVector< VertexEdge, 10 >;

    // The edges joining a vertex to its neighbours, the neighbours in the
    // order of SurfaceMesh::vertices_around_vertex (around the fan, for each
    // corner the next vertex then the previous one, each once). Each unique
    // edge is read from the polygon corner that holds it, not looked up by
    // its vertex pair: the fan is in cache already, the edge table is not.
    [[nodiscard]] VertexEdges edges_around_vertex(
        const SurfaceMesh< 2 >& surface, index_t vertex );
    // The same from the fan of the vertex (SurfaceMesh::polygons_around_vertex)
    // when the caller has it already.
    [[nodiscard]] VertexEdges edges_around_vertex(
        const SurfaceMesh< 2 >& surface, const PolygonsAroundVertex& fan );
} // namespace brevane::internal
