#include "assembly/pillar_strip.h"

namespace brevane::internal
{
    std::vector< StripFace > strip_faces(
        absl::Span< const double > first_heights,
        absl::Span< const double > second_heights )
    {
        const auto nb_first = static_cast< index_t >( first_heights.size() );
        const auto nb_second = static_cast< index_t >( second_heights.size() );
        std::vector< StripFace > faces;
        if( nb_first == nb_second )
        {
            for( index_t row = 0; row + 1 < nb_first; row++ )
            {
                faces.push_back( { { false, row }, { false, row + 1 },
                    { true, row + 1 }, { true, row } } );
            }
            return faces;
        }
        index_t first{ 0 };
        index_t second{ 0 };
        while( first + 1 < nb_first || second + 1 < nb_second )
        {
            const auto down_first = second + 1 == nb_second
                                    || ( first + 1 < nb_first
                                         && first_heights[first + 1]
                                                >= second_heights[second + 1] );
            if( down_first )
            {
                faces.push_back( { { false, first }, { false, first + 1 },
                    { true, second } } );
                first++;
            }
            else
            {
                faces.push_back( { { false, first }, { true, second + 1 },
                    { true, second } } );
                second++;
            }
        }
        return faces;
    }
} // namespace brevane::internal
