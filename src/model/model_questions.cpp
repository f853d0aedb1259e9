#include "model/model_questions.h"

namespace brevane::internal
{
    std::optional< uuid > first_collection_of_type(
        const BRep& model, const uuid& component, std::string_view type )
    {
        for( const auto& collection : model.collections( component ) )
        {
            if( collection.type().get() == type )
            {
                return collection.id();
            }
        }
        return std::nullopt;
    }

    bool is_in_collection_of_type(
        const BRep& model, const uuid& component, std::string_view type )
    {
        return first_collection_of_type( model, component, type ).has_value();
    }

    std::optional< uuid > fault_of_surface(
        const BRep& model, const uuid& surface )
    {
        return first_collection_of_type( model, surface, "Fault" );
    }

    std::optional< uuid > horizon_of_surface(
        const BRep& model, const uuid& surface )
    {
        return first_collection_of_type( model, surface, "Horizon" );
    }

    std::optional< uuid > fault_block_of_block(
        const BRep& model, const uuid& block )
    {
        return first_collection_of_type( model, block, "FaultBlock" );
    }

    bool is_fault_surface( const BRep& model, const uuid& surface )
    {
        return is_in_collection_of_type( model, surface, "Fault" );
    }

    bool is_in_model_boundary_collection(
        const BRep& model, const uuid& surface )
    {
        return is_in_collection_of_type( model, surface, "ModelBoundary" );
    }

    bool is_fault_line( const BRep& model, const uuid& line )
    {
        for( const auto& surface : model.incidences( line ) )
        {
            if( is_fault_surface( model, surface.id() ) )
            {
                return true;
            }
        }
        return false;
    }
} // namespace brevane::internal
