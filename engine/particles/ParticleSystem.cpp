/*
 * Emits particles and retires them from one fixed-size array whose live part is a window that
 * slides forward as the oldest die. Play only sets flags and timers; the next Update ages the
 * window, sends out the owed burst, then the particles earned by the rate, and runs the stop
 * action once nothing is left. Position, velocity, colour and size are computed from a particle's
 * age on the shared clock, so emission writes a particle once and no later step changes its
 * values.
 */
#include "engine/particles/ParticleSystem.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

void ParticleSystem::Awake() {
    reserve();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Drops live particles and the owed stop action, so a system disabled midway never runs it.
void ParticleSystem::OnDisable() {
    playing_ = false;
    emitting_ = false;
    burstOwed_ = false;
    stopOwed_ = false;
    first_ = 0;
    count_ = 0;
    inOrder_ = true;
}

void ParticleSystem::reserve() {
    const auto n = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (particles_.size() == n) return;
    // Shrinking cuts the array's tail, so the live window must first sit at the front; if it is
    // still too long, the newest particles go.
    packToFront();
    particles_.resize(n);
    count_ = std::min(count_, static_cast<int>(n));
}

void ParticleSystem::packToFront() {
    if (first_ == 0) return;
    std::copy(particles_.begin() + first_, particles_.begin() + first_ + count_,
              particles_.begin());
    first_ = 0;
}

void ParticleSystem::Play() {
    // A system whose cycle is over still counts as playing until its last particle dies, so Play
    // does nothing then; after Stop it starts anew at once.
    if (playing_) return;
    reserve();
    playing_ = true;
    emitting_ = true;
    burstOwed_ = true;
    stopOwed_ = true;
    time_ = 0.0f;
    credit_ = 0.0f;
}

// Leaves stopOwed_ set, so Update still runs the stop action after the last particle dies.
void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
    burstOwed_ = false;
}

void ParticleSystem::Update() {
    const auto dt = static_cast<float>(world().time().deltaTime);
    // Ageing comes first, so the dead free their room before this frame's emission.
    age(dt);
    if (emitting_) {
        if (burstOwed_) {
            burstOwed_ = false;
            emit(burst);
        }
        float emitting = dt;
        time_ += dt;
        const float cycle = std::max(duration, 1e-3f);
        if (time_ >= cycle) {
            if (looping) {
                time_ = std::fmod(time_, cycle);
                burstOwed_ = true;
            } else {
                // Only the part of the frame inside the cycle earns particles: with duration 1,
                // time 0.9 and dt 0.25, 0.15 is taken off and 0.1 s counts.
                emitting -= time_ - cycle;
                emitting_ = false;
            }
        }
        credit_ += std::max(emissionRate, 0.0f) * std::max(emitting, 0.0f);
        // At 10 per second and 0.016 s frames, credit reaches 1.12 on the seventh frame: one
        // particle leaves and 0.12 carries over.
        const int n = static_cast<int>(credit_);
        credit_ -= static_cast<float>(n);
        emit(n);
    }
    if (!emitting_ && count_ == 0 && stopOwed_) finish();
}

void ParticleSystem::age(float dt) {
    clock_ += dt;
    const auto dead = [this](const Particle& p) { return clock_ - p.born >= p.lifetime; };
    if (inOrder_) {
        while (count_ > 0 && dead(particles_[static_cast<std::size_t>(first_)])) {
            ++first_;
            --count_;
        }
    } else {
        const auto begin = particles_.begin() + first_;
        count_ = static_cast<int>(std::remove_if(begin, begin + count_, dead) - begin);
    }
    if (count_ == 0) {
        first_ = 0;
        inOrder_ = true;
    }
}

void ParticleSystem::emit(int n) {
    n = std::min(n, static_cast<int>(particles_.size()) - count_);
    if (n <= 0) return;
    if (first_ + count_ + n > static_cast<int>(particles_.size())) packToFront();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto& random = world().random();
    const glm::vec3 origin = transform().position();
    const glm::quat rotation = transform().rotation();
    const float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    for (int k = 0; k < n; ++k) {
        // Uniform over the cap of the cone around local +y.
        const float cosTheta = 1.0f - unit(random) * (1.0f - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = unit(random) * glm::two_pi<float>();
        const glm::vec3 dir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        Particle& p = particles_[static_cast<std::size_t>(first_ + count_++)];
        p.origin = origin;
        p.startVelocity = rotation * dir * startSpeed;
        p.born = clock_;
        p.lifetime = std::max(startLifetime, 1e-3f);
        const double death = p.born + p.lifetime;
        // A lifetime cut from 2 to 0.5 makes a later particle die first, so age must scan the
        // whole window until it empties. The first particle has no live predecessor to compare
        // with.
        if (count_ > 1 && death < lastDeath_) inOrder_ = false;
        lastDeath_ = death;
        p.size = startSize;
        if (startColors.empty()) {
            p.startColor = startColor;
            p.endColor = endColor;
        } else {
            std::uniform_int_distribution<std::size_t> pick(0, startColors.size() - 1);
            p.startColor = startColors[pick(random)];
            p.endColor = glm::vec4(glm::vec3(p.startColor), endColor.a);
        }
    }
}

void ParticleSystem::finish() {
    // Cleared before the action, so it runs once per Play.
    stopOwed_ = false;
    playing_ = false;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            world().Destroy(gameObject());
            break;
    }
}

glm::vec3 ParticleSystem::positionOf(const Particle& p) const {
    const float a = ageOf(p);
    return p.origin + p.startVelocity * a - glm::vec3(0.0f, 0.5f * gravity * a * a, 0.0f);
}

glm::vec3 ParticleSystem::velocityOf(const Particle& p) const {
    return p.startVelocity - glm::vec3(0.0f, gravity * ageOf(p), 0.0f);
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
    return glm::mix(p.startColor, p.endColor, std::clamp(ageOf(p) / p.lifetime, 0.0f, 1.0f));
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return p.size * glm::mix(1.0f, endSize, std::clamp(ageOf(p) / p.lifetime, 0.0f, 1.0f));
}

}  // namespace eng
