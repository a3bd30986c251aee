#pragma once
// CPU particles for small effects (flour puffs, steam, sprays, fire).
// - Particles live in world space: once emitted they no longer follow the object.
// - Play() starts a cycle of `duration` seconds; looping systems start the next cycle at once.
//   `burst` particles leave at the start of each cycle, then `emissionRate` per second.
// - Emission and ageing happen in Update on scaled frame time, so an object moved between
//   Play() and the next Update emits from its new place.
// - A particle keeps where and how it left; its place now is worked out when asked (it flies
//   under gravity), so a frame costs nothing per particle but for those that die.
// - A system stops when it has stopped emitting (cycle over, or Stop()) and its last particle
//   has died; then its stopAction runs once (Disable hides the object, Destroy destroys it at
//   the end of that frame). Stop() ends emission at once; live particles finish their lives.
// - The particle array is allocated once with room for maxParticles; emission beyond it is
//   dropped. Random draws come from the World's generator.
#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

enum class ParticleStopAction : std::uint8_t { None, Disable, Destroy };

struct Particle {
    glm::vec3 origin{0.0f};         // where it left
    glm::vec3 startVelocity{0.0f};  // how it left
    double born = 0.0;              // on the system's clock
    float lifetime = 1.0f;
    float size = 1.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
};

class ParticleSystem : public Component {
  public:
    float duration = 1.0f;  // seconds of one cycle
    bool looping = false;
    bool playOnAwake = true;  // plays each time the object becomes active
    // The main values; effects may change them while the system plays.
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float emissionRate = 10.0f;  // particles per second
    int burst = 0;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  // at the end of a particle's life
    // When set, each particle starts in one of these, picked at random, in place of
    // startColor, and keeps its hue to the end, taking only endColor's alpha.
    std::vector<glm::vec4> startColors;
    float endSize = 1.0f;  // size at the end of life, times its start size
    int maxParticles = 64;
    float spreadAngle = 25.0f;  // half-angle in degrees of the cone around the object's up axis
    float gravity = 0.0f;       // downward acceleration, units per second squared
    ParticleStopAction stopAction = ParticleStopAction::None;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return count_; }
    std::span<const Particle> liveParticles() const {
        return {particles_.data() + first_, static_cast<std::size_t>(count_)};
    }
    float ageOf(const Particle& p) const { return static_cast<float>(clock_ - p.born); }
    glm::vec3 positionOf(const Particle& p) const;
    glm::vec3 velocityOf(const Particle& p) const;
    glm::vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

  private:
    void reserve();
    void packToFront();
    void age(float dt);
    void emit(int n);
    void finish();

    // Live particles are particles_[first_, first_ + count_), oldest first.
    std::vector<Particle> particles_;
    int first_ = 0;
    int count_ = 0;
    double clock_ = 0.0;  // scaled seconds this system has aged
    double lastDeath_ = 0.0;
    // Every particle dies no earlier than the one before it (one lifetime for all, the usual
    // case): the dead are then always at the front.
    bool inOrder_ = true;
    float time_ = 0.0f;    // into the current cycle
    float credit_ = 0.0f;  // fractional particles owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool burstOwed_ = false;
    bool stopOwed_ = false;  // stopAction runs when the last particle has died
};

}  // namespace eng
