/*
 * Walks the mesh's vertices once at start, creating a marker object, a stored position and a log
 * line for each.
 */
#include "game/production/ChangeMesh.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

void ChangeMesh::Start() {
    mesh = eng::Ref<eng::MeshFilter>(GetComponent<eng::MeshFilter>())->mesh();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3 vertex = mesh.vertices[i];
        // Numbered so every marker keeps a path of its own.
        eng::GameObject& marker = world().CreateObject("Vertex" + std::to_string(i), &transform());
        marker.AddComponent<eng::SphereCollider>().radius = 0.01f;
        pos.push_back(vertex);
        // Vertices are in the mesh's own space, so they are set as local positions under this
        // object.
        marker.transform().setLocalPosition(vertex);
        eng::Log::info("({}, {}, {})", vertex.x, vertex.y, vertex.z);
    }
}
