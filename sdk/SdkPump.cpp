/*
 * Drives the SDKs with unscaled time, once sdks is set.
 */
#include "sdk/SdkPump.h"

#include "engine/core/World.h"
#include "sdk/Sdks.h"

namespace sdk {

void SdkPump::Update() {
    if (sdks) sdks->Pump(world().time().unscaledTime);
}

}  // namespace sdk
