#pragma once

#include <algorithm>
#include <concepts>
#include <optional>
#include <string_view>

#include <absl/types/span.h>

#include <tessark/model/brep.h>

// The questions every stage asks of the model's components: which
// collections hold them, and which of the caller's two lists name them. The
// caller's top and bottom surfaces bound the model whatever collections
// they are in; each question below says whether they count.
namespace brevane::internal
{
    // True when the container holds the value: a linear scan, for the short
    // lists whose order matters (the caller's lists, a surface group, the
    // surfaces met at one vertex).
    template < typename Container, typename Value >
    [[nodiscard]] bool contains(
        const Container& container, const Value& value )
    {
        return std::find( container.begin(), container.end(), value )
               != container.end();
    }

    // What the context of every stage holds: the model and the caller's
    // lists of top and bottom surfaces.
    template < typename Context >
    concept ListsTopAndBottom = requires( const Context& context ) {
        { context.model } -> std::convertible_to< const BRep& >;
        { context.top_surfaces } -> std::convertible_to< absl::Span< const uuid > >;
        { context.bottom_surfaces } -> std::convertible_to< absl::Span< const uuid > >;
    };

    // The first collection of this type name ("ModelBoundary", "Horizon",
    // "Fault", "FaultBlock"...) holding the component, in the model's order
    // of its collections; none when no such collection holds it.
    [[nodiscard]] std::optional< uuid > first_collection_of_type(
        const BRep& model, const uuid& component, std::string_view type );

    // True when a collection of this type name holds the component.
    [[nodiscard]] bool is_in_collection_of_type(
        const BRep& model, const uuid& component, std::string_view type );

    // The first "Fault" collection holding the surface.
    [[nodiscard]] std::optional< uuid > fault_of_surface(
        const BRep& model, const uuid& surface );

    // The first "Horizon" collection holding the surface.
    [[nodiscard]] std::optional< uuid > horizon_of_surface(
        const BRep& model, const uuid& surface );

    // The first "FaultBlock" collection holding the block.
    [[nodiscard]] std::optional< uuid > fault_block_of_block(
        const BRep& model, const uuid& block );

    // In a "Fault" collection.
    [[nodiscard]] bool is_fault_surface(
        const BRep& model, const uuid& surface );

    // In a "ModelBoundary" collection: the top and bottom surfaces count
    // only when they are tagged so.
    [[nodiscard]] bool is_in_model_boundary_collection(
        const BRep& model, const uuid& surface );

    // One of the line's incident surfaces is a fault surface.
    [[nodiscard]] bool is_fault_line( const BRep& model, const uuid& line );

    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_top_surface(
        const Context& context, const uuid& surface )
    {
        return contains( context.top_surfaces, surface );
    }

    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_bottom_surface(
        const Context& context, const uuid& surface )
    {
        return contains( context.bottom_surfaces, surface );
    }

    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_top_or_bottom_surface(
        const Context& context, const uuid& surface )
    {
        return is_top_surface( context, surface )
               || is_bottom_surface( context, surface );
    }

    // Bounds the model: in a "ModelBoundary" collection, or a top or bottom
    // surface (which always count, so that the walls meet the top and the
    // bottom also when these are tagged as horizons).
    template < ListsTopAndBottom Context >
    [[nodiscard]] bool bounds_model(
        const Context& context, const uuid& surface )
    {
        return is_top_or_bottom_surface( context, surface )
               || is_in_model_boundary_collection( context.model, surface );
    }

    // A side wall (a lateral boundary): in a "ModelBoundary" collection, and
    // neither a top nor a bottom surface.
    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_side_wall(
        const Context& context, const uuid& surface )
    {
        return is_in_model_boundary_collection( context.model, surface )
               && !is_top_or_bottom_surface( context, surface );
    }

    // A surface of a layer boundary, which the cut of a side wall records: a
    // top or bottom surface, or in a "Horizon" or "Fault" collection.
    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_layer_surface(
        const Context& context, const uuid& surface )
    {
        return is_top_or_bottom_surface( context, surface )
               || is_in_collection_of_type( context.model, surface, "Horizon" )
               || is_fault_surface( context.model, surface );
    }

    // One of the line's incident surfaces is a side wall.
    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_side_wall_line(
        const Context& context, const uuid& line )
    {
        for( const auto& incidence : context.model.incidences( line ) )
        {
            if( incidence.type().get() == "Surface"
                && is_side_wall( context, incidence.id() ) )
            {
                return true;
            }
        }
        return false;
    }

    // A line of a horizon, a top or a bottom surface: one of its incident
    // surfaces is in a "Horizon" collection or is a top or bottom surface.
    template < ListsTopAndBottom Context >
    [[nodiscard]] bool is_horizon_line(
        const Context& context, const uuid& line )
    {
        for( const auto& surface : context.model.incidences( line ) )
        {
            if( is_in_collection_of_type(
                    context.model, surface.id(), "Horizon" )
                || is_top_or_bottom_surface( context, surface.id() ) )
            {
                return true;
            }
        }
        return false;
    }
} // namespace brevane::internal
