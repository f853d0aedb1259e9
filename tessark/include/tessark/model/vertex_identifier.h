#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <absl/types/span.h>

#include <tessark/model/component_type.h>

namespace brevane
{
    // Binds the vertices of the component meshes of a model to model-wide
    // unique vertices: component vertices that stand for the same point of
    // the model share one unique vertex. A component vertex has at most one
    // unique vertex; a unique vertex lists its component vertices in binding
    // order.
    // The component vertices of one unique vertex, read in place: elements
    // come by value (front(), operator[], iteration), so that a reference
    // taken to one of them stays valid. Valid as long as the identifier is
    // not changed.
    class ComponentMeshVertexRange
    {
    public:
        // A component vertex as stored: the component's index in the
        // identifier's table and the vertex.
        struct Binding
        {
            [[nodiscard]] bool operator==(
                const Binding& other ) const = default;

            index_t component;
            index_t vertex;
        };

        class Iterator
        {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = ComponentMeshVertex;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = ComponentMeshVertex;

            Iterator() = default;
            Iterator( const Binding* binding, const ComponentID* components )
                : binding_( binding ), components_( components )
            {
            }
            [[nodiscard]] ComponentMeshVertex operator*() const
            {
                return { components_[binding_->component], binding_->vertex };
            }
            Iterator& operator++()
            {
                ++binding_;
                return *this;
            }
            Iterator operator++( int )
            {
                auto previous = *this;
                ++binding_;
                return previous;
            }
            [[nodiscard]] bool operator==( const Iterator& other ) const
            {
                return binding_ == other.binding_;
            }
            [[nodiscard]] difference_type operator-(
                const Iterator& other ) const
            {
                return binding_ - other.binding_;
            }

        private:
            const Binding* binding_{ nullptr };
            const ComponentID* components_{ nullptr };
        };

        ComponentMeshVertexRange( absl::Span< const Binding > bindings,
            const ComponentID* components )
            : bindings_( bindings ), components_( components )
        {
        }

        [[nodiscard]] std::size_t size() const
        {
            return bindings_.size();
        }
        [[nodiscard]] bool empty() const
        {
            return bindings_.empty();
        }
        [[nodiscard]] ComponentMeshVertex operator[]( std::size_t index ) const
        {
            return { components_[bindings_[index].component],
                bindings_[index].vertex };
        }
        [[nodiscard]] ComponentMeshVertex front() const
        {
            return ( *this )[0];
        }
        [[nodiscard]] ComponentMeshVertex back() const
        {
            return ( *this )[bindings_.size() - 1];
        }
        // The same component vertices in the same order.
        [[nodiscard]] bool operator==(
            const ComponentMeshVertexRange& other ) const
        {
            if( size() != other.size() )
            {
                return false;
            }
            for( std::size_t index = 0; index < size(); index++ )
            {
                if( !( ( *this )[index] == other[index] ) )
                {
                    return false;
                }
            }
            return true;
        }
        [[nodiscard]] Iterator begin() const
        {
            return { bindings_.data(), components_ };
        }
        [[nodiscard]] Iterator end() const
        {
            return { bindings_.data() + bindings_.size(), components_ };
        }

    private:
        absl::Span< const Binding > bindings_;
        const ComponentID* components_;
    };

    class VertexIdentifier
    {
    public:
        using ComponentMeshVertices = ComponentMeshVertexRange;

        [[nodiscard]] index_t nb_unique_vertices() const
        {
            return static_cast< index_t >( unique_vertices_.size() );
        }
        // NO_ID when the component vertex is bound to nothing.
        [[nodiscard]] index_t unique_vertex(
            const ComponentMeshVertex& component_vertex ) const;
        // The unique vertex of every vertex of a component, by vertex index:
        // NO_ID for an unbound vertex, and vertices past the end of the span
        // are unbound. For loops over a whole mesh, one look-up instead of
        // one per vertex.
        [[nodiscard]] absl::Span< const index_t > component_unique_vertices(
            const uuid& component ) const;
        // The component vertices of the unique vertex, in binding order.
        // Throws a TessarkException naming the index when it is not a unique
        // vertex.
        [[nodiscard]] ComponentMeshVertices component_mesh_vertices(
            index_t unique_vertex ) const;
        // The component vertices of a unique vertex in one component.
        [[nodiscard]] std::vector< index_t > component_mesh_vertices(
            index_t unique_vertex, const uuid& component ) const;
        [[nodiscard]] bool has_component_mesh_vertices(
            index_t unique_vertex, const ComponentType& type ) const;

    private:
        friend class VertexIdentifierBuilder;

        using Binding = ComponentMeshVertexRange::Binding;

        // The index of the component in components_, added when new.
        index_t component_index( const ComponentID& component );

        // Most unique vertices of a pillar model stand for one or two
        // component vertices (a horizon node, a node shared by a horizon and
        // a fault). Stored as 8-byte bindings, two inline, a unique vertex
        // takes 24 bytes, where component vertices stored whole took 88 and
        // dominated the memory of large models.
        std::vector< absl::InlinedVector< Binding, 2 > > unique_vertices_;
        absl::flat_hash_map< uuid, std::vector< index_t > > component_vertices_;
        // Every component ever bound, in order of first binding.
        std::vector< ComponentID > components_;
        absl::flat_hash_map< uuid, index_t > component_indices_;
    };

    class VertexIdentifierBuilder
    {
    public:
        explicit VertexIdentifierBuilder( VertexIdentifier& identifier )
            : identifier_( identifier )
        {
        }

        index_t create_unique_vertex();
        // Creates the given number; returns the first new index.
        index_t create_unique_vertices( index_t nb );
        // Binds the component vertex, unbinding it from its previous unique
        // vertex if any.
        void set_unique_vertex( const ComponentMeshVertex& component_vertex,
            index_t unique_vertex );
        void unset_unique_vertex( const ComponentMeshVertex& component_vertex );
        // Binds vertex v of the component to unique_vertices[v], in vertex
        // order, as set_unique_vertex would one vertex after the other;
        // vertices given NO_ID keep their binding. All unique vertices are
        // checked first: when one does not exist, nothing is bound.
        void set_unique_vertices( const ComponentID& component,
            absl::Span< const index_t > unique_vertices );
        // Unbinds every vertex of the component.
        void remove_component( const uuid& component );
        // Follows a renumbering of a component's mesh vertices: vertex v
        // becomes old2new[v], NO_ID meaning deleted (unbound).
        void update_component_vertices(
            const ComponentID& component, absl::Span< const index_t > old2new );
        // Removes the unique vertices bound to no component vertex and
        // renumbers the others in order; returns old-to-new (NO_ID for the
        // removed ones).
        std::vector< index_t > delete_isolated_vertices();

    private:
        VertexIdentifier& identifier_;
    };
} // namespace brevane
