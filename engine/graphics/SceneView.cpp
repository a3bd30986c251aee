#include "engine/graphics/SceneView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace eng {

void FillRenderList(const World& world, RenderList& out, glm::vec2 screenSize) {
    out.clear();
    const Camera* camera = nullptr;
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
                if (l->worldSpace && camera) {
                    const glm::vec3 p =
                        camera->WorldToScreenPoint(o->transform().position(), screenSize);
                    item.screen = glm::vec2(p) / screenSize;
                }
                item.size = l->size;
                item.color = l->color;
                item.centred = l->centred;
                item.worldSpace = l->worldSpace;
                out.labels.push_back(item);
            } else if (auto* b = dynamic_cast<const Button*>(comp)) {
                glm::vec4 col = b->color;
                if (!b->interactable) col *= glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
                out.rects.push_back(RectItem{b->screenMin, b->screenMax, col});
            } else if (auto* img = dynamic_cast<const Image*>(comp)) {
                const Transform& t = o->transform();
                const glm::vec2 centre = glm::vec2(t.position()) / kCanvasSize;
                const glm::vec2 half = 0.5f * img->size * glm::vec2(t.lossyScale()) / kCanvasSize;
                const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
                if (fill <= 0.0f) continue;
                const glm::vec2 min = centre - half;
                const glm::vec2 max{min.x + 2.0f * half.x * fill, centre.y + half.y};
                out.rects.push_back(RectItem{min, max, img->color});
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
}

}  // namespace eng
