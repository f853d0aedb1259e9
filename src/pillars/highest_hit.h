#pragma once

#include <optional>

#include <tessark/geometry/point.h>
#include <tessark/search/ray_tracing.h>

namespace brevane::internal
{
    // The highest hit of the traced segment; the first listed among equal
    // heights; none without hits.
    [[nodiscard]] std::optional< Point3D > highest_hit(
        const RayTracing3D& tracer );
} // namespace brevane::internal
