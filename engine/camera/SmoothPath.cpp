/*
 * Turns a share of the path's length into a world point. build() samples the local curve into a
 * table of running distances; EvaluatePosition searches that table for the wanted distance and
 * maps it back to a curve parameter. The object's transform is applied last, so moving the object
 * needs no rebuild.
 */
#include "engine/camera/SmoothPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace eng {

void SmoothPath::setWaypoints(std::vector<glm::vec3> points) {
    waypoints = std::move(points);
    // A new list of the same size would pass build()'s size check, so the marker is set to a size
    // no list has.
    builtFor_ = static_cast<std::size_t>(-1);
}

glm::vec3 SmoothPath::curve(float t) const {
    const int n = static_cast<int>(waypoints.size());
    const int last = n - 1;
    // The end of the path belongs to the last segment: with 4 waypoints, t = 3 gives i = 2 and u =
    // 1.
    const int i = std::clamp(static_cast<int>(std::floor(t)), 0, std::max(0, last - 1));
    const float u = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
    // Past either end the end waypoint is repeated, which gives the first and last segments their
    // missing neighbour. There must be at least one waypoint.
    auto at = [&](int k) { return waypoints[static_cast<std::size_t>(std::clamp(k, 0, last))]; };
    const glm::vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

void SmoothPath::build() const {
    // Rebuilt when the waypoints list changed size or was set anew; scene values are fixed.
    if (builtFor_ == waypoints.size() && !distances_.empty()) return;
    builtFor_ = waypoints.size();
    distances_.clear();
    const int segments = static_cast<int>(waypoints.size()) - 1;
    if (segments < 1) return;
    // Three waypoints make 2 segments and 32 steps, so 33 entries with the leading 0.
    const int samples = segments * kSamplesPerSegment;
    distances_.reserve(static_cast<std::size_t>(samples) + 1);
    distances_.push_back(0.0f);
    glm::vec3 prev = curve(0.0f);
    for (int s = 1; s <= samples; ++s) {
        const glm::vec3 p = curve(static_cast<float>(s) / kSamplesPerSegment);
        distances_.push_back(distances_.back() + glm::length(p - prev));
        prev = p;
    }
}

float SmoothPath::length() const {
    build();
    return distances_.empty() ? 0.0f : distances_.back();
}

glm::vec3 SmoothPath::EvaluatePosition(float units) const {
    const Transform& t = transform();
    if (waypoints.empty()) return t.position();
    if (waypoints.size() == 1) return t.TransformPoint(waypoints.front());
    build();
    const float total = distances_.back();
    const float want = std::clamp(units, 0.0f, 1.0f) * total;
    // The sample whose arc length reaches `want`, then straight between it and the one before.
    const auto it = std::lower_bound(distances_.begin(), distances_.end(), want);
    // A `want` of 0 finds entry 0, which has none before it, so the index is held to 1 or more.
    const std::size_t hi = std::clamp<std::size_t>(
        static_cast<std::size_t>(it - distances_.begin()), 1, distances_.size() - 1);
    const float d0 = distances_[hi - 1], d1 = distances_[hi];
    // Repeated waypoints can give two equal distances, which would divide by zero.
    const float f = d1 > d0 ? (want - d0) / (d1 - d0) : 0.0f;
    const float sample = static_cast<float>(hi - 1) + f;
    return t.TransformPoint(curve(sample / kSamplesPerSegment));
}

}  // namespace eng
