#include "scenes/tracks/track_prefab.h"

#include <vector>

#include "driving/autopilot_route.h"
#include "driving/finish_partical_enabler.h"
#include "driving/hurdle_mover.h"
#include "driving/rotator.h"
#include "platform/physics.h"

namespace scenes::tracks {
namespace {

using engine::GameObject;
using engine::Transform;

// Wedge triangles rising along +Z from 0 to size.y, foot at the object's origin.
void AddWedgeCollider(GameObject& go, Vector3 size) {
  float w = 0.5f * size.x, h = size.y, l = size.z;
  std::vector<Vector3> v{{-w, 0, 0}, {w, 0, 0}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}};
  std::vector<uint32_t> t{0, 2, 4, 1, 5, 3,   // sides
                          0, 4, 5, 0, 5, 1,   // slope
                          2, 3, 5, 2, 5, 4,   // back
                          0, 1, 3, 0, 3, 2};  // bottom
  go.AddComponent<engine::MeshCollider>()->SetMesh(std::move(v), std::move(t));
}

void AddCollider(GameObject& go, const Prop& p) {
  if (p.body == PropBody::None) return;
  if (p.shape == PropShape::Empty && p.body != PropBody::Kinematic) return;
  if (p.body == PropBody::Kinematic || p.body == PropBody::Light) {
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->SetKinematic(p.body == PropBody::Kinematic);
    if (p.body == PropBody::Light) rb->SetMass(p.mass > 0 ? p.mass : 1.0f);
    if (p.shape == PropShape::Empty) return;  // its children bring the shapes
  }
  switch (p.shape) {
    case PropShape::Wedge:
      AddWedgeCollider(go, p.size);
      break;
    case PropShape::Sphere:
      go.AddComponent<engine::SphereCollider>()->SetRadius(0.5f * p.size.x);
      break;
    default: {
      auto* box = go.AddComponent<engine::BoxCollider>();
      box->SetSize(p.size);
      box->SetTrigger(p.body == PropBody::Trigger);
      break;
    }
  }
}

void AddMotion(GameObject& go, const Prop& p) {
  if (p.motion == PropMotion::HurdleMover) {
    go.AddComponent<HurdleMover>()->speed = p.motionSpeed;
  } else if (p.motion == PropMotion::Rotator) {
    auto* r = go.AddComponent<Rotator>();
    r->Speed = p.motionSpeed;
    r->direction = p.motionDirection;
  }
  if (p.role == PropRole::FinishEffect && p.tag == "FinishParticals")
    go.AddComponent<FinishParticalEnabler>()->FinishParticals = &go;
}

GameObject& Group(const char* name, Transform& parent) {
  return engine::CreateGameObject(name, &parent);
}

void BuildRoad(const TrackLayout& t, Transform& root) {
  GameObject& road = Group("Road", root);
  for (size_t i = 0; i < t.strips.size(); ++i) {
    GameObject& strip =
        engine::CreateGameObject("RoadStrip[" + std::to_string(i) + "]", &road.transform());
    if (!t.roadCollides) continue;
    MeshData mesh = BuildRoadMesh(t, t.strips[i]);
    auto* collider = strip.AddComponent<engine::MeshCollider>();
    collider->friction = 1.0f;
    collider->SetMesh(std::move(mesh.positions), std::move(mesh.indices));
  }
}

void AddRoute(const TrackLayout& t, GameObject& root) {
  auto* route =
      engine::CreateGameObject("AutopilotRoute", &root.transform()).AddComponent<AutopilotRoute>();
  route->waypoints.reserve(t.waypoints.size());
  for (const Waypoint& w : t.waypoints) route->waypoints.push_back({w.position, w.speed});
}

}  // namespace

GameObject& BuildLayout(const TrackLayout& t, const std::string& rootName, Transform* parent) {
  GameObject& root = engine::CreateGameObject(rootName, parent);
  BuildRoad(t, root.transform());
  AddRoute(t, root);
  GameObject& rails = Group("Rails", root.transform());
  GameObject& scenery = Group("Scenery", root.transform());
  std::vector<GameObject*> made(t.props.size(), nullptr);
  for (size_t i = 0; i < t.props.size(); ++i) {
    const Prop& p = t.props[i];
    Transform* under = p.parent >= 0 && made[p.parent] ? &made[p.parent]->transform()
                       : p.role == PropRole::Rail      ? &rails.transform()
                       : p.role == PropRole::Decor     ? &scenery.transform()
                                                       : &root.transform();
    GameObject& go = engine::CreateGameObject(p.name, under);
    go.tag = p.tag;
    go.transform().SetLocalPosition(p.position);
    go.transform().SetLocalEulerAngles(p.euler);
    AddCollider(go, p);
    AddMotion(go, p);
    made[i] = &go;
  }
  return root;
}

engine::Prefab TrackPrefab(int mode, int level) {
  return [mode, level](Transform* parent) -> GameObject& {
    TrackLayout layout = GenerateTrack(mode, level);
    std::string name = (mode == 2 ? "Mode2Track[" : "Mode1Track[") + std::to_string(level) + "]";
    return BuildLayout(layout, name, parent);
  };
}

}  // namespace scenes::tracks
