#include "engine/graphics/SceneView.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScreenHit.h"
#include "engine/ui/UiCanvas.h"

namespace eng {
namespace {

// Labels that follow objects are drawn while their centre is this near the screen (shares).
constexpr float kWorldLabelSlack = 0.1f;

// A screen coin stands this far before the camera: nearer than anything of the factory.
constexpr float kCoinDistance = 10.0f;
constexpr float kCoinTurnsPerSecond = 1.2f;

// A gold face inside a raised rim, with its shadow, where the screen rectangle r is, facing the
// camera and turning about the screen's upright axis; each coin at its own angle from where it is.
void addCoin(RenderList& out, const Camera& camera, const ScreenRect& r, glm::vec2 screenSize,
             double seconds) {
    const glm::vec2 centre = 0.5f * (r.min + r.max);
    const float halfHeight = kCoinDistance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float aspect = screenSize.x / std::max(screenSize.y, 1.0f);
    const glm::vec3 at{(2.0f * centre.x - 1.0f) * halfHeight * aspect,
                       (2.0f * centre.y - 1.0f) * halfHeight, -kCoinDistance};
    const float diameter = (r.max.y - r.min.y) * 2.0f * halfHeight;
    const auto turn = static_cast<float>(std::fmod(seconds * kCoinTurnsPerSecond, 1.0));
    const float angle = glm::two_pi<float>() * turn + 5.0f * centre.x + 3.0f * centre.y;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), camera.transform().position());
    m *= glm::mat4_cast(camera.transform().rotation());
    m = glm::translate(m, at);
    m = glm::rotate(m, angle, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    DrawItem face;
    face.model = glm::scale(m, glm::vec3(0.8f * diameter, 0.1f * diameter, 0.8f * diameter));
    face.shape = Shape::Cylinder;
    face.color = {1.0f, 0.8f, 0.22f, 1.0f};
    out.items.push_back(face);
    DrawItem rim;
    rim.model = glm::scale(m, glm::vec3(diameter, 0.18f * diameter, diameter));
    rim.shape = Shape::Torus;
    rim.color = {0.93f, 0.64f, 0.12f, 1.0f};
    out.items.push_back(rim);
    // A soft blot a little below and behind the coin lifts it off what it flies over; it faces
    // the camera (the unit quad faces +y) and keeps still while the coin turns.
    glm::mat4 s = glm::translate(glm::mat4(1.0f), camera.transform().position());
    s *= glm::mat4_cast(camera.transform().rotation());
    s = glm::translate(s, at + glm::vec3(0.12f, -0.22f, -0.3f) * diameter);
    s = glm::rotate(s, glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    DrawItem shadow;
    shadow.model = glm::scale(s, glm::vec3(1.5f * diameter, 1.0f, 1.5f * diameter));
    shadow.shape = Shape::Quad;
    shadow.texture = TextureId::Shadow;
    shadow.color = {1.0f, 1.0f, 1.0f, 0.8f};
    out.items.push_back(shadow);
}

}  // namespace

void FillRenderList(const World& world, RenderList& out, glm::vec2 screenSize) {
    out.clear();
    const UiCanvas canvas(screenSize, const_cast<World&>(world).pointer().uiScale);
    const Camera* camera = nullptr;
    bool panelShown = false;
    for (const auto& o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (!comp->enabled()) continue;
            if (auto* r = dynamic_cast<const MeshRenderer*>(comp)) {
                DrawItem item;
                item.model = o->transform().localToWorldMatrix();
                item.shape = r->shape;
                item.color = r->color;
                item.texture = r->texture;
                item.texScale = r->textureScale;
                if (const Material* m = r->material.tryGet()) {
                    item.color = m->color;
                    item.texture = m->texture;
                    // The offset grows for ever; the texture repeats, so only the fraction shows.
                    item.texOffset = m->mainTextureOffset - glm::floor(m->mainTextureOffset);
                    item.texScale = m->mainTextureScale;
                }
                out.items.push_back(item);
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(comp)) {
                // Round blobs need no turning towards the camera.
                for (const Particle& p : ps->liveParticles()) {
                    DrawItem item;
                    item.model = glm::scale(glm::translate(glm::mat4(1.0f), ps->positionOf(p)),
                                            glm::vec3(ps->sizeOf(p)));
                    item.shape = Shape::Sphere;
                    item.color = ps->colorOf(p);
                    out.items.push_back(item);
                }
            } else if (auto* l = dynamic_cast<const Label*>(comp)) {
                LabelItem item;
                item.text = l->text;
                item.screen = l->screen;
                if (l->worldSpace) {
                    if (!camera) continue;
                    const glm::vec3 p =
                        camera->WorldToScreenPoint(o->transform().position(), screenSize);
                    const glm::vec2 at = glm::vec2(p) / screenSize;
                    // Behind the view or well off it: not drawn. Near an edge it stays with its
                    // object (a price pulled on screen would sit under another badge).
                    if (p.z <= 0.0f || at.x < -kWorldLabelSlack || at.x > 1.0f + kWorldLabelSlack ||
                        at.y < -kWorldLabelSlack || at.y > 1.0f + kWorldLabelSlack) {
                        continue;
                    }
                    item.screen = at;
                }
                item.modal = !l->worldSpace && ShownPanelOf(*o);
                // Prices and pop-ups in the world keep to the window's height, but never so
                // small that an amount cannot be read.
                item.size = std::max(l->size, UiCanvas::kMinWorldTextPx / screenSize.y);
                if (!l->worldSpace) {
                    item.screen = canvas.placePoint(l->screen, item.modal);
                    item.size = canvas.labelSize(l->size, item.modal);
                }
                item.color = l->color;
                item.centred = l->centred;
                item.worldSpace = l->worldSpace;
                item.wholeOrHidden = l->wholeOrHidden;
                item.onTop = l->onTop;
                item.overPanels = !l->worldSpace && l->overPanels;
                item.source = o.get();
                out.labels.push_back(item);
            } else if (auto* b = dynamic_cast<const Button*>(comp)) {
                glm::vec4 col = b->color;
                if (!b->interactable) col *= glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
                const bool modal = ShownPanelOf(*o) != nullptr;
                const ScreenRect r = canvas.place({b->screenMin, b->screenMax}, modal);
                out.rects.push_back(RectItem{r.min, r.max, col, modal, o.get(), b->rounding});
            } else if (auto* img = dynamic_cast<const Image*>(comp)) {
                panelShown = panelShown || img->panel;
                const ScreenRect shown = ImageScreenRect(*img);
                if (shown.min == shown.max) continue;
                const bool modal = ShownPanelOf(*o) != nullptr;
                const ScreenRect r = canvas.place(shown, modal);
                if (img->coin && camera && !modal) {
                    addCoin(out, *camera, r, screenSize, world.time().unscaledTime);
                    continue;
                }
                // A bar filling from the left keeps square ends.
                const float round = img->fillAmount < 1.0f ? 0.0f : img->rounding;
                out.rects.push_back(RectItem{r.min, r.max, img->color, modal, o.get(), round});
            } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(comp)) {
                if (sprite->sprite.texture == TextureId::None || !camera) continue;
                // Turned to face the camera: the unit quad lies in x-z facing +y, its texture's
                // v running along -z, so a half turn about y puts the image upright.
                const glm::vec3 scale = o->transform().lossyScale();
                glm::mat4 m = glm::translate(glm::mat4(1.0f), o->transform().position());
                m *= glm::mat4_cast(camera->transform().rotation());
                m = glm::rotate(m, glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
                m = glm::rotate(m, glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
                m = glm::scale(m,
                               glm::vec3(sprite->size.x * scale.x, 1.0f, sprite->size.y * scale.y));
                DrawItem item;
                item.model = m;
                item.shape = Shape::Quad;
                item.color = sprite->sprite.color;
                item.texture = sprite->sprite.texture;
                item.onTop = true;
                item.source = o.get();
                out.items.push_back(item);
            } else if (!camera) {
                if (auto* cam = dynamic_cast<const Camera*>(comp)) {
                    camera = cam;
                    out.camera.position = o->transform().position();
                    out.camera.rotation = o->transform().rotation();
                    out.camera.fovYDegrees = cam->fieldOfView;
                    out.camera.nearPlane = cam->nearClip;
                    out.camera.farPlane = cam->farClip;
                }
            }
        }
    }
    // A panel over the factory hides what follows objects behind it.
    out.modalShown = panelShown;
    if (panelShown) {
        std::erase_if(out.labels, [](const LabelItem& l) { return l.worldSpace; });
    }
}

}  // namespace eng
