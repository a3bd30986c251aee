#pragma once
// One camera the controller can make live: a virtual camera on a dolly track and how far along
// the track a swipe may take it.
#include "engine/camera/SmoothPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"

struct VirtualCameraProperty {
    eng::Ref<eng::VirtualCamera> virtualCamera;
    eng::Ref<eng::SmoothPath> smoothPath;
    float limit = 1.0f;
};

template <>
struct eng::RecordFields<VirtualCameraProperty> {
    static constexpr std::tuple fields{
        eng::RecordField{"virtualCamera", &VirtualCameraProperty::virtualCamera},
        eng::RecordField{"smoothPath", &VirtualCameraProperty::smoothPath},
        eng::RecordField{"limit", &VirtualCameraProperty::limit}};
};
