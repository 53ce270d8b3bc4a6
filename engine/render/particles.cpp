// Particle systems: emission in a cone, flight under gravity, fade and death.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render.h"

namespace eng {
namespace {
// Keeps a registry of enabled particle systems and advances each one's particles by time steps.
// The registry holds plain pointers it does not own, entered in OnEnable and removed in OnDisable.
// LateUpdate passes the frame time to Simulate, which ages and moves the live particles, then
// turns elapsed time into a whole number for Emit. Colour and size over life are not stored but
// worked out from a particle's age on request.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> s;
    return s;
}

std::shared_ptr<Mesh> DefaultParticleMesh() {
    static std::shared_ptr<Mesh> m = [] {
        auto box = Mesh::Box(Vec3(1.0f));
        box->name = "Particle";
        return box;
    }();
    return m;
}

std::shared_ptr<Material> DefaultParticleMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = Material::Make("Particle", Vec4(1.0f), true);
        // Blending lets the alpha that ColorOf lowers show as a fade.
        mat->transparent = true;
        return mat;
    }();
    return m;
}
}  // namespace

void ParticleSystem::Awake() {
    // A negative maxParticles cast to size_t would request an enormous reservation, hence the
    // floor at 0.
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    if (!mesh) mesh = DefaultParticleMesh();
    if (!material) material = DefaultParticleMaterial();
}

void ParticleSystem::OnEnable() {
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Systems();
}

void ParticleSystem::LateUpdate() {
    Simulate(engine().time().deltaTime);
}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitDebt_ = 0.0f;
    if (clear) Clear();
}

float ParticleSystem::NextFloat() {
    // xorshift32: cheap, and separate from the run's generator.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1; converting all 32 could
    // round up to 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int n) {
    if (n <= 0) return;
    Vec3 origin = transform().position();
    Quat rot = transform().rotation();
    float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // The square root stops directions bunching around the axis: a draw of 0.25 gives half the
        // cone angle, not a quarter.
        float theta = cone * std::sqrt(NextFloat());
        float phi = 6.2831853f * NextFloat();
        Vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = rot * dir * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    Vec3 g = gravity * gravityModifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put so that the particle moved into this slot is also aged in this
            // step.
            p = particles_.back();  // order does not matter; keep the vector dense
            particles_.pop_back();
            continue;
        }
        p.velocity += g;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    float active = dt;
    // A one-shot emits only for the time it has left: with duration 1 and 0.95 elapsed, a step of
    // 0.1 counts as 0.05.
    if (!loop) active = std::max(0.0f, std::min(dt, duration - cycleTime_));
    cycleTime_ += dt;
    emitDebt_ += std::max(0.0f, emissionRate) * active;
    // The fraction carries over, so low rates still emit at short steps: a debt of 2.4 emits 2 and
    // keeps 0.4. Particles refused at maxParticles are not owed later.
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    // Looping keeps the overshoot so cycles do not drift, and does not repeat the burst. The floor
    // on duration avoids a fmod by zero.
    if (cycleTime_ >= duration) {
        if (loop)
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        else
            playing_ = false;
    }
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    // Read from the current settings, so changing startColor recolours live particles, whereas
    // size was fixed at emission.
    Vec4 c = startColor;
    if (fadeOut && p.lifetime > 0.0f) c.w *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (!shrink || p.lifetime <= 0.0f) return p.size;
    return p.size * std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
}

}  // namespace eng
