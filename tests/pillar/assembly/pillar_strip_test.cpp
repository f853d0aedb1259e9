#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <absl/strings/str_cat.h>

#include "assembly/pillar_strip.h"

namespace brevane
{
    namespace
    {
        // The faces as text: "a0 a1 b1 b0" for the corners of each face.
        std::string faces_text( const std::vector< double >& first,
            const std::vector< double >& second )
        {
            std::string text;
            for( const auto& face : internal::strip_faces( first, second ) )
            {
                if( !text.empty() )
                {
                    text += " | ";
                }
                for( std::size_t corner = 0; corner < face.size(); corner++ )
                {
                    absl::StrAppend( &text, corner == 0 ? "" : " ",
                        face[corner].second ? "b" : "a",
                        face[corner].position );
                }
            }
            return text;
        }

        struct StripCase
        {
            std::string name;
            std::vector< double > first;
            std::vector< double > second;
            std::string expected;
        };

        void PrintTo( const StripCase& strip_case, std::ostream* out )
        {
            *out << strip_case.name;
        }

        class StripFaces : public testing::TestWithParam< StripCase >
        {
        };
    } // namespace

    // Chains of one size give quadrangles row to row; otherwise triangles
    // zip them by height, the first chain first among equal heights. Every
    // face runs down the first chain and up the second.
    TEST_P( StripFaces, CutTheStripBetweenTwoChains )
    {
        const auto& strip_case = GetParam();
        EXPECT_EQ( faces_text( strip_case.first, strip_case.second ),
            strip_case.expected );
    }

    INSTANTIATE_TEST_SUITE_P( Chains, StripFaces,
        testing::Values(
            StripCase{ "one_row_each", { 10, 0 }, { 12, 1 }, "a0 a1 b1 b0" },
            StripCase{ "three_rows_each", { 10, 6, 0 }, { 12, 3, 1 },
                "a0 a1 b1 b0 | a1 a2 b2 b1" },
            StripCase{ "more_down_the_first", { 10, 6, 4, 0 }, { 12, 5, 1 },
                "a0 a1 b0 | a1 b1 b0 | a1 a2 b1 | a2 b2 b1 | a2 a3 b2" },
            StripCase{ "more_down_the_second", { 10, 0 }, { 12, 5, 1 },
                "a0 b1 b0 | a0 b2 b1 | a0 a1 b2" },
            StripCase{ "equal_heights_go_down_the_first_first", { 10, 5, 0 },
                { 10, 5, 2, 0 },
                "a0 a1 b0 | a1 b1 b0 | a1 b2 b1 | a1 a2 b2 | a2 b3 b2" },
            StripCase{ "single_nodes", { 3 }, { 4 }, "" } ),
        testing::PrintToStringParamName() );
} // namespace brevane
