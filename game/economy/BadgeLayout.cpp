#include "game/economy/BadgeLayout.h"

#include <cstring>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScreenHit.h"
#include "engine/ui/UiCanvas.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/economy/UpdateButton.h"
#include "game/rewards/MovingRewardController.h"

namespace {

// Text width as a share of its height, a little over the label font's: digits, capitals and
// "$" are wide, small letters less, spaces and points narrow.
float textWidth(std::string_view text) {
    float w = 0.0f;
    for (const char c : text) {
        const bool narrow = c == ' ' || c == '.' || c == ',' || c == ':';
        const bool small = c >= 'a' && c <= 'z';
        w += narrow ? 0.3f : small ? 0.54f : 0.62f;
    }
    return w;
}

// World units of a badge collider's depth along the belt.
constexpr float kSlabDepth = 0.5f;

// Spots tried around a badge's own place, in its unit's widths (out to its line's side) and
// heights (up the screen): the nearest first, the other side of the line and down the screen
// (towards the near end of the belt) counted a little further.
std::vector<glm::vec2> MakeSpots() {
    std::vector<glm::vec2> spots;
    for (int x = -6; x <= 8; ++x) {
        for (int y = -12; y <= 12; ++y) spots.push_back({0.5f * float(x), 0.5f * float(y)});
    }
    const auto cost = [](glm::vec2 s) {
        const float x = s.x < 0.0f ? 1.6f * s.x : s.x, y = s.y < 0.0f ? 1.3f * s.y : s.y;
        return x * x * 1.4f + y * y;
    };
    std::stable_sort(spots.begin(), spots.end(),
                     [&](glm::vec2 a, glm::vec2 b) { return cost(a) < cost(b); });
    return spots;
}

float overlapArea(const BadgeLayout::Box& a, const BadgeLayout::Box& b) {
    const glm::vec2 d = glm::min(a.max, b.max) - glm::max(a.min, b.min);
    return d.x > 0.0f && d.y > 0.0f ? d.x * d.y : 0.0f;
}

bool isBadge(const eng::GameObject& o) {
    return o.GetComponent<eng::SpriteRenderer>() &&
           (o.GetComponent<UnlockButton>() || o.GetComponent<UpdateButton>() ||
            o.GetComponent<UpdateAssemblyButton>());
}

// A tap picks the collider, an upright box in the world, while the badge picture faces the
// camera: a thin upright slab as tall as the picture looks from the camera covers the picture
// on screen and nothing more, so laying out the pictures apart keeps the taps apart too.
void fitCollider(eng::GameObject& o, const eng::Camera& cam) {
    auto* collider = o.GetComponent<eng::Collider>();
    const auto* sprite = o.GetComponent<eng::SpriteRenderer>();
    if (!collider || !sprite) return;
    const glm::vec3 view = o.transform().position() - cam.transform().position();
    const float length = glm::length(view);
    if (!(length > 1e-4f)) return;
    const float upright = std::sqrt(std::max(1.0f - (view.y / length) * (view.y / length), 0.05f));
    collider->center = glm::vec3(0.0f);
    collider->size = {sprite->size.x, sprite->size.y / upright, kSlabDepth};
}

}  // namespace

void BadgeLayout::Start() {
    spots_ = MakeSpots();
    collect();
}

void BadgeLayout::collect() {
    badges_.clear();
    screenUi_.clear();
    foundAt_ = ~std::uint64_t(0);  // found again at the next look
    for (const auto& o : world().objects()) {
        // A flying booster crosses the badges: it fades over them rather than push them about.
        const bool flying = o->GetComponent<MovingRewardController>() != nullptr;
        if (!o->destroyed() && !flying &&
            (o->GetComponent<eng::Button>() || o->GetComponent<eng::Image>()))
            screenUi_.push_back(o.get());
        if (o->destroyed() || !isBadge(*o)) continue;
        const glm::vec3 home = o->transform().localPosition();
        Badge& b = badges_.emplace_back();
        b.object = o.get();
        b.home = home;
        b.side = home.x > 0.5f ? 1.0f : -1.0f;
    }
    units_.reserve(badges_.size());
    screenFound_.reserve(screenUi_.size());
    // Room for the screen's buttons and images, and the texts kept clear of, as well.
    placed_.reserve(badges_.size() + screenUi_.size() + keepClearOf.size());
}

bool BadgeLayout::measure(std::size_t index, glm::vec2 screen, Unit& out) {
    eng::GameObject& o = *badges_[index].object;
    const eng::Camera* cam = eng::Camera::main(world());
    const glm::vec3 at = o.transform().position();
    const glm::vec3 p = cam->WorldToScreenPoint(at, screen);
    if (p.z <= 0.0f) return false;
    const glm::quat turn = cam->transform().rotation();
    const glm::vec3 right = turn * glm::vec3(1, 0, 0), up = turn * glm::vec3(0, 1, 0);
    const float perUnit = std::abs(cam->WorldToScreenPoint(at + right, screen).x - p.x);
    if (!(perUnit > 1e-4f)) return false;
    const auto* sprite = o.GetComponent<eng::SpriteRenderer>();
    const glm::vec2 half = 0.5f * perUnit * sprite->size * glm::vec2(o.transform().lossyScale());
    Box box{glm::vec2(p) - half, glm::vec2(p) + half};
    for (const eng::Transform* child : o.transform().children()) {
        Box text;
        if (!labelBox(child->gameObject(), screen, text)) continue;
        box.min = glm::min(box.min, text.min);
        box.max = glm::max(box.max, text.max);
    }
    out = Unit{index, p.z, box, right / perUnit, up / perUnit};
    return true;
}

bool BadgeLayout::labelBox(const eng::GameObject& o, glm::vec2 screen, Box& out) const {
    const auto* label = o.GetComponent<eng::Label>();
    if (!label || !label->worldSpace || label->text.empty() || !o.activeInHierarchy()) return false;
    const glm::vec3 q =
        eng::Camera::main(world())->WorldToScreenPoint(o.transform().position(), screen);
    if (q.z <= 0.0f) return false;
    // As drawn: a short window raises world text to the smallest readable size.
    const float px = std::max(label->size * screen.y, eng::UiCanvas::kMinWorldTextPx);
    const glm::vec2 extent{0.5f * textWidth(label->text) * px, 0.5f * px};
    out = Box{glm::vec2(q) - extent, glm::vec2(q) + extent};
    return true;
}

bool BadgeLayout::findLabels(Badge& badge, const eng::GameObject& object) {
    const eng::Transform& t = object.transform();
    if (badge.seen && badge.childChanges == t.childChanges()) return false;
    badge.seen = true;
    badge.childChanges = t.childChanges();
    const std::vector<eng::Transform*>& children = t.children();
    if (std::equal(children.begin(), children.end(), badge.children.begin(), badge.children.end()))
        return false;
    badge.children.assign(children.begin(), children.end());
    badge.labels.clear();
    for (const eng::Transform* child : children)
        badge.labels.emplace_back(child->gameObject().GetComponent<eng::Label>());
    return true;
}

std::uint64_t BadgeLayout::inputs(glm::vec2 screen, const eng::Camera& cam) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    mix(screen.x);
    mix(screen.y);
    mix(world().pointer().uiScale);  // where the screen's own UI lands
    const glm::vec3 at = cam.transform().position();
    const glm::quat turn = cam.transform().rotation();
    for (float v : {at.x, at.y, at.z, turn.x, turn.y, turn.z, turn.w}) mix(v);
    // Objects are found by handle again only after some handle went: until then each is where
    // it was (most frames remove none).
    const std::uint64_t removals = eng::HandleTable::instance().removals();
    const bool refind = removals != foundAt_;
    foundAt_ = removals;
    for (Badge& b : badges_) {
        if (refind) b.found = b.object.tryGet();
        const eng::GameObject* o = b.found;
        if (!o || !o->activeInHierarchy()) {
            mix(-1.0f);
            continue;
        }
        // A pulsing badge, in steps of a twentieth: a pixel or two, well inside the gap.
        mix(std::round(o->transform().lossyScale().x * 20.0f));
        // A badge hidden when handles went finds its labels when it shows again.
        if (findLabels(b, *o) || b.labelsFoundAt != removals) {
            b.labelsFoundAt = removals;
            b.foundLabels.clear();
            for (const eng::Ref<eng::Label>& ref : b.labels) b.foundLabels.push_back(ref.tryGet());
        }
        for (const eng::Label* label : b.foundLabels) {
            if (label && label->gameObject().activeInHierarchy())
                mix(static_cast<float>(label->text.size()));
        }
    }
    if (refind || screenFound_.size() != screenUi_.size()) {
        screenFound_.clear();
        for (const eng::Ref<eng::GameObject>& ref : screenUi_) screenFound_.push_back(ref.tryGet());
    }
    for (const eng::GameObject* o : screenFound_) mix(o && o->activeInHierarchy() ? 1.0f : 0.0f);
    for (const eng::Ref<eng::GameObject>& ref : keepClearOf) {
        const eng::GameObject* o = ref.tryGet();
        const auto* label = o ? o->GetComponent<eng::Label>() : nullptr;
        mix(label && o->activeInHierarchy() ? static_cast<float>(label->text.size()) : -1.0f);
    }
    return h;
}

void BadgeLayout::Update() {
    const glm::vec2 screen = world().pointer().screenSize;
    const eng::Camera* cam = eng::Camera::main(world());
    if (cam && screen.x > 0.0f && screen.y > 0.0f) {
        // Most frames nothing the layout reads has changed: the last one stands.
        const std::uint64_t now = inputs(screen, *cam);
        if (now == lastInputs_) return;
        lastInputs_ = now;
    }
    units_.clear();
    placed_.clear();
    obstacles_ = laidOut_ = 0;
    if (screen.x <= 0.0f || screen.y <= 0.0f || !cam) return;
    for (std::size_t i = 0; i < badges_.size(); ++i) {
        eng::GameObject* o = badges_[i].object.tryGet();
        if (!o || !o->activeInHierarchy()) continue;
        o->transform().setLocalPosition(badges_[i].home);
        Unit u;
        if (measure(i, screen, u)) units_.push_back(u);
    }
    // The screen's own buttons and bars stay clear too, where the window's shape puts them.
    const eng::UiCanvas canvas = eng::UiCanvas::Of(world().pointer());
    const auto onScreen = [&](const eng::ScreenRect& r, const eng::GameObject& o) {
        const eng::ScreenRect at = canvas.place(r, eng::ShownPanelOf(o) != nullptr);
        placed_.push_back(Box{at.min * screen, at.max * screen});
    };
    for (const eng::Ref<eng::GameObject>& ref : screenUi_) {
        const eng::GameObject* o = ref.tryGet();
        if (!o || !o->activeInHierarchy()) continue;
        if (const auto* b = o->GetComponent<eng::Button>(); b && b->enabled()) {
            onScreen({b->screenMin, b->screenMax}, *o);
        } else if (const auto* img = o->GetComponent<eng::Image>();
                   img && img->enabled() && !img->panel) {
            const eng::ScreenRect r = eng::ImageScreenRect(*img);
            if (r.min != r.max) onScreen(r, *o);
        }
    }
    for (const eng::Ref<eng::GameObject>& ref : keepClearOf) {
        Box text;
        if (const eng::GameObject* o = ref.tryGet(); o && labelBox(*o, screen, text))
            placed_.push_back(text);
    }
    obstacles_ = placed_.size();
    // The nearest keep their places; those behind them move aside.
    std::sort(units_.begin(), units_.end(),
              [](const Unit& a, const Unit& b) { return a.depth < b.depth; });
    for (const Unit& u : units_) {
        eng::GameObject& o = *badges_[u.badge].object;
        fitCollider(o, *cam);
        // Off screen (a line the camera is away from): nothing to keep clear.
        if (u.box.max.x <= 0.0f || u.box.max.y <= 0.0f || u.box.min.x >= screen.x ||
            u.box.min.y >= screen.y)
            continue;
        const glm::vec2 size = u.box.max - u.box.min;
        const float side = badges_[u.badge].side;
        // The first free spot; failing one, the spot that covers the least of the others.
        glm::vec2 chosen{0.0f};
        float least = -1.0f;
        for (const glm::vec2 spot : spots_) {
            const glm::vec2 shift{side * spot.x * (size.x + kGapPx), spot.y * (size.y + kGapPx)};
            const Box b{u.box.min + shift - kGapPx * 0.5f, u.box.max + shift + kGapPx * 0.5f};
            if (b.min.x < 0.0f || b.min.y < 0.0f || b.max.x > screen.x || b.max.y > screen.y)
                continue;
            float covered = 0.0f;
            for (const Box& other : placed_) covered += overlapArea(other, b);
            if (least < 0.0f || covered < least) {
                least = covered;
                chosen = shift;
            }
            if (covered == 0.0f) break;
        }
        placed_.push_back(Box{u.box.min + chosen, u.box.max + chosen});
        ++laidOut_;
        if (chosen == glm::vec2(0.0f)) continue;
        eng::Transform& t = o.transform();
        t.setPosition(t.position() + u.right * chosen.x + u.up * chosen.y);
    }
}
