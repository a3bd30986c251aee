/*
 * Fills the shared ComponentRegistry with the engine's own component types, so that scene data can
 * create them by name and set their fields. Each add() stores a factory, a copier and the callback
 * flags worked out from what the type overrides; each chained field() ties a scene key to a member
 * through the codec for that member's type. A scene name has to be registered here before a lookup
 * by that name can find it. Enum codecs are instantiated by these field() calls, so an EnumNames
 * specialisation must be visible above them.
 */
#include "engine/core/EngineComponents.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/SmoothPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineEnumNames.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace eng {

void RegisterEngineComponents() {
    auto& r = ComponentRegistry::instance();
    // Makes repeat calls harmless. add() does not look for duplicates: a second run would point
    // the name and type lookups at fresh entries, losing whatever extend() had added to the old
    // ones. The name tested must stay one that this function registers.
    if (r.find("BoxCollider")) return;
    // The scene name and the C++ type differ here: data says BoxCollider, while lookups by type
    // use Collider.
    r.add<Collider>("BoxCollider")
        .field("center", &Collider::center)
        .field("size", &Collider::size)
        .field("isTrigger", &Collider::isTrigger);
    r.add<SphereCollider>("SphereCollider")
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field("isTrigger", &SphereCollider::isTrigger);
    r.add<Rigidbody>("Rigidbody").field("isKinematic", &Rigidbody::isKinematic);
    r.add<Material>("Material")
        .field("color", &Material::color)
        .field("texture", &Material::texture)
        .field("mainTextureOffset", &Material::mainTextureOffset)
        .field("mainTextureScale", &Material::mainTextureScale);
    r.add<MeshRenderer>("MeshRenderer")
        .field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("textureScale", &MeshRenderer::textureScale)
        .field("material", &MeshRenderer::material);
    r.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("size", &SpriteRenderer::size);
    r.add<MeshFilter>("MeshFilter")
        .field("shape", &MeshFilter::shape)
        .field("vertices", &MeshFilter::vertices);
    r.add<Light>("Light")
        .field("intensity", &Light::intensity)
        .field("color", &Light::color)
        .field("range", &Light::range);
    r.add<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("startColors", &ParticleSystem::startColors)
        .field("endSize", &ParticleSystem::endSize)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("gravity", &ParticleSystem::gravity)
        .field("stopAction", &ParticleSystem::stopAction);
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
    // Each waypoint is an array of exactly three numbers, so [[0,0,0],[4,0,0]] gives two points. A
    // bad number is reported by its place, such as waypoints[2][1] for the y of the third point.
    // Loading writes the vector directly, without setWaypoints.
    r.add<SmoothPath>("SmoothPath").field("waypoints", &SmoothPath::waypoints);
    // The track is written as an object path and resolved once the whole scene exists, so its
    // object may come later in the file. Loading pathPosition only stores the number; Awake then
    // moves the object onto the track.
    r.add<VirtualCamera>("VirtualCamera")
        .field("priority", &VirtualCamera::priority)
        .field("track", &VirtualCamera::track)
        .field("pathPosition", &VirtualCamera::pathPosition);
    // Has no fields to set, but still needs its entry to be created by name. It overrides Update
    // alone of the three flagged calls, so its flags are 1 (kWantsUpdate).
    r.add<CameraBrain>("CameraBrain");
    r.add<Label>("Label")
        .field("text", &Label::text)
        .field("screen", &Label::screen)
        .field("size", &Label::size)
        .field("color", &Label::color)
        .field("centred", &Label::centred)
        .field("worldSpace", &Label::worldSpace)
        .field("wholeOrHidden", &Label::wholeOrHidden)
        .field("onTop", &Label::onTop)
        .field("overPanels", &Label::overPanels);
    // No methods are registered here. Code that wants scene events to call one adds it through
    // extend(), which throws unless this function has run first.
    r.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("screenMin", &Button::screenMin)
        .field("screenMax", &Button::screenMax)
        .field("color", &Button::color)
        .field("rounding", &Button::rounding);
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("size", &Image::size)
        .field("fillAmount", &Image::fillAmount)
        .field("panel", &Image::panel)
        .field("rounding", &Image::rounding)
        .field("coin", &Image::coin);
    r.add<Animator>("Animator")
        .field("bools", &Animator::bools)
        .field("floats", &Animator::floats)
        .field("speedParameter", &Animator::speedParameter)
        .field("controller", &Animator::controller);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume);
}

}  // namespace eng
