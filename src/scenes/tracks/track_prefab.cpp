/*
 * Turns a track layout into a tree of scene objects. BuildLayout makes the root, then the road
 * strips, the autopilot route and the merged rails, and last one object for each remaining prop,
 * which gets its collider, look and motion in that order. The materials are shared within one
 * build through a cache. TrackPrefab wraps generation and building in a function, so the layout is
 * made when the prefab is called and dropped once the objects stand.
 */
#include "scenes/tracks/track_prefab.h"

#include <map>
#include <tuple>
#include <vector>

#include "driving/autopilot_route.h"
#include "driving/finish_partical_enabler.h"
#include "driving/hurdle_mover.h"
#include "driving/rotator.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace scenes::tracks {
namespace {

using engine::GameObject;
using engine::Transform;

// Corners 0 and 1 are the foot edge at z = 0, 2 and 3 the bottom of the back, 4 and 5 its top. The
// visible mesh and the collider both index into this order, so a change here must be carried into
// both.
std::vector<Vector3> WedgePoints(Vector3 size) {
  float w = 0.5f * size.x, h = size.y, l = size.z;
  return {{-w, 0, 0}, {w, 0, 0}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}};
}

// Needs one normal for each position. Texture coordinates may be missing, as they are for wedges
// and rails; the point's x and z then stand in, repeating the texture every 4 m.
engine::MeshRef ToMesh(const MeshData& data, const char* name) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  mesh->vertices.reserve(data.positions.size());
  for (size_t i = 0; i < data.positions.size(); ++i) {
    Vector3 p = data.positions[i];
    engine::Vector2 uv =
        i < data.uvs.size() ? data.uvs[i] : engine::Vector2{p.x * 0.25f, p.z * 0.25f};
    mesh->vertices.push_back({p, data.normals[i], uv});
  }
  mesh->indices = data.indices;
  mesh->Changed();
  return mesh;
}

// A wedge's faces, flat-shaded, clockwise seen from outside.
engine::MeshRef WedgeMesh(Vector3 size) {
  std::vector<Vector3> v = WedgePoints(size);
  MeshData m;
  // Takes the corners in order around the face and splits it into two triangles from the first.
  // Each face adds its own vertices, so normals are not shared across edges and the shading stays
  // flat.
  auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    uint32_t base = uint32_t(m.positions.size());
    for (Vector3 p : {a, b, c, d}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  };
  auto tri = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
    uint32_t base = uint32_t(m.positions.size());
    for (Vector3 p : {a, b, c}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
    }
    for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(base + i);
  };
  // The slope runs along (0, height, length), so (0, length, -height) is perpendicular to it and
  // points up and back. A wedge 3 m high and 4 m long gives (0, 0.8, -0.6).
  Vector3 up = Vector3{0, size.z, -size.y}.Normalized();
  quad(v[0], v[4], v[5], v[1], up);          // the climbing face
  quad(v[2], v[3], v[5], v[4], {0, 0, 1});   // back
  quad(v[0], v[1], v[3], v[2], {0, -1, 0});  // underside
  tri(v[0], v[2], v[4], {-1, 0, 0});
  tri(v[1], v[5], v[3], {1, 0, 0});
  // Orient every face outward whatever the order above.
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
            c = m.positions[m.indices[i + 2]];
    // A negative product means that the winding faces against the stored normal; swapping two
    // indices reverses it. The normals passed above must therefore be right, while the corner
    // order may run either way.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), m.normals[m.indices[i]]) < 0)
      std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  return ToMesh(m, "Wedge");
}

// One material per colour and texture within a build: hazards get their own copy when
// they are recoloured.
class Materials {
 public:
  engine::MaterialRef Get(Color c,
                          engine::ProceduralTexture texture = engine::ProceduralTexture::None) {
    // Colours match by exact component values, and the texture is part of the key, so a striped
    // hazard never shares a material with a plain prop of the same colour.
    auto key = std::make_tuple(c.r, c.g, c.b, c.a, int(texture));
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    auto m = std::make_shared<engine::Material>(c, texture);
    cache_.emplace(key, m);
    return m;
  }

 private:
  std::map<std::tuple<float, float, float, float, int>, engine::MaterialRef> cache_;
};

// Size holds full extents, so round shapes halve size.x to get a radius. A null result tells
// AddLook to add no renderer.
engine::MeshRef PropMesh(const Prop& p) {
  switch (p.shape) {
    case PropShape::Box:
      return engine::meshes::Box(p.size);
    case PropShape::Cylinder:
      return engine::meshes::Cylinder(0.5f * p.size.x, p.size.y, 16);
    case PropShape::Sphere:
      return engine::meshes::Sphere(0.5f * p.size.x, 12, 8);
    case PropShape::Wedge:
      return WedgeMesh(p.size);
    case PropShape::Empty:
    case PropShape::Confetti:
      return nullptr;
  }
  return nullptr;
}

void AddLook(GameObject& go, const Prop& p, Materials& materials) {
  // Handled before the visibility test and without a mesh: the emitter is all that a confetti prop
  // shows.
  if (p.shape == PropShape::Confetti) {
    auto* ps = go.AddComponent<engine::ParticleSystem>();
    ps->main.startLifetime = 2.5f;
    ps->main.startSpeed = 7.0f;
    ps->main.startSize = 0.35f;
    ps->main.startColor = p.color;
    ps->main.gravityModifier = 0.4f;
    ps->rateOverTime = 30.0f;
    ps->coneAngle = 35.0f;
    ps->additive = false;
    // Replaces the rotation that BuildLayout set from the prop, so AddLook must run after it. The
    // track's heading still reaches the emitter through its parent.
    go.transform().SetLocalEulerAngles({-90, 0, 0});  // the cone opens upward
    return;
  }
  if (!p.visible) return;
  engine::MeshRef mesh = PropMesh(p);
  if (!mesh) return;
  auto texture = p.role == PropRole::Hazard       ? engine::ProceduralTexture::Stripes
                 : p.role == PropRole::Floor      ? engine::ProceduralTexture::Noise
                 : p.role == PropRole::Checkpoint ? engine::ProceduralTexture::Checker
                                                  : engine::ProceduralTexture::None;
  go.AddComponent<engine::MeshRenderer>(std::move(mesh), materials.Get(p.color, texture));
}

// Wedge triangles rising along +Z from 0 to size.y, foot at the object's origin.
void AddWedgeCollider(GameObject& go, Vector3 size) {
  std::vector<Vector3> v = WedgePoints(size);
  // Each triangle is already wound outward. Nothing corrects the order here, unlike in WedgeMesh,
  // so keep the winding when editing the indices.
  std::vector<uint32_t> t{0, 2, 4, 1, 5, 3,   // sides
                          0, 4, 5, 0, 5, 1,   // slope
                          2, 3, 5, 2, 5, 4,   // back
                          0, 1, 3, 0, 3, 2};  // bottom
  go.AddComponent<engine::MeshCollider>()->SetMesh(std::move(v), std::move(t));
}

// Static and trigger props get a collider alone; kinematic and light ones get a rigid body first.
// An empty kinematic prop keeps just the body and acts as the moving frame for its children.
void AddCollider(GameObject& go, const Prop& p) {
  if (p.body == PropBody::None) return;
  if (p.shape == PropShape::Empty && p.body != PropBody::Kinematic) return;
  if (p.body == PropBody::Kinematic || p.body == PropBody::Light) {
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->SetKinematic(p.body == PropBody::Kinematic);
    // A light prop that leaves its mass at 0 weighs 1.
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
    // Cylinders land here too and collide as the box around them: a finish post becomes 0.6 by 7
    // by 0.6 m.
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
  // Role and tag together single out the group object; the two emitters below it share the role
  // but not the tag. The component is handed its own object.
  if (p.role == PropRole::FinishEffect && p.tag == "FinishParticals")
    go.AddComponent<FinishParticalEnabler>()->FinishParticals = &go;
}

GameObject& Group(const char* name, Transform& parent) {
  return engine::CreateGameObject(name, &parent);
}

void BuildRoad(const TrackLayout& t, Transform& root, Materials& materials) {
  GameObject& road = Group("Road", root);
  auto asphalt = materials.Get(t.look.road, engine::ProceduralTexture::Asphalt);
  auto paint = materials.Get(t.look.roadEdge);
  for (size_t i = 0; i < t.strips.size(); ++i) {
    GameObject& strip =
        engine::CreateGameObject("RoadStrip[" + std::to_string(i) + "]", &road.transform());
    MeshData mesh = BuildRoadMesh(t, t.strips[i]);
    // ToMesh copies the data, which leaves the arrays free to be moved into the collider below.
    // This line must stay ahead of that move.
    strip.AddComponent<engine::MeshRenderer>(ToMesh(mesh, "Road"), asphalt);
    GameObject& lines = engine::CreateGameObject("EdgeLines", &strip.transform());
    lines.AddComponent<engine::MeshRenderer>(ToMesh(BuildEdgeLineMesh(t, t.strips[i]), "Lines"),
                                             paint);
    // On solid ground the strip is only drawn, and the ground carries the vehicle.
    if (!t.roadCollides) continue;
    auto* collider = strip.AddComponent<engine::MeshCollider>();
    collider->friction = 1.0f;
    collider->SetMesh(std::move(mesh.positions), std::move(mesh.indices));
  }
}

// Waypoints are handed over in layout space in their driving order; the root's own transform is
// not applied to them.
void AddRoute(const TrackLayout& t, GameObject& root) {
  auto* route =
      engine::CreateGameObject("AutopilotRoute", &root.transform()).AddComponent<AutopilotRoute>();
  route->waypoints.reserve(t.waypoints.size());
  for (const Waypoint& w : t.waypoints) route->waypoints.push_back({w.position, w.speed});
}

// Adds a box (centre, turned by `euler`, full `size`) to a mesh, faces outward.
void AppendBox(MeshData& m, Vector3 centre, Vector3 euler, Vector3 size) {
  engine::Quaternion q = engine::Quaternion::Euler(euler);
  Vector3 h = size * 0.5f;
  // Takes corner signs of -1 or 1, scales them to half the size, then turns and shifts the point
  // into place.
  auto corner = [&](float x, float y, float z) {
    return centre + q * Vector3{x * h.x, y * h.y, z * h.z};
  };
  struct Face {
    Vector3 normal;
    float c[4][3];
  };
  const Face faces[6] = {
      {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
      {{-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
      {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
      {{0, -1, 0}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},
      {{0, 0, 1}, {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
      {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
  };
  for (const Face& f : faces) {
    Vector3 n = q * f.normal;
    Vector3 v[4];
    for (int i = 0; i < 4; ++i) v[i] = corner(f.c[i][0], f.c[i][1], f.c[i][2]);
    uint32_t base = uint32_t(m.positions.size());
    // Tests the first triangle against the outward normal. If it faces inward, the corners are
    // read as 0, 3, 2, 1, which reverses both triangles and keeps corner 0 as their shared start.
    bool flip = Vector3::Dot(Vector3::Cross(v[1] - v[0], v[2] - v[0]), n) < 0;
    for (int i = 0; i < 4; ++i) {
      m.positions.push_back(v[flip ? (4 - i) % 4 : i]);
      m.normals.push_back(n);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  }
}

// The rails as one static body and one mesh per colour: hundreds of separate boxes would
// each be a body of the physics world's broadphase.
void BuildRails(const TrackLayout& t, Transform& root, Materials& materials) {
  GameObject& rails = Group("Rails", root);
  MeshData all, colourA, colourB;
  for (const Prop& p : t.props) {
    if (p.role != PropRole::Rail) continue;
    // Each rail goes in twice, once into the collision mesh and once into the mesh of its colour.
    // Its position is used as it stands, so a rail must not have a parent.
    AppendBox(all, p.position, p.euler, p.size);
    AppendBox(p.color == t.look.railA ? colourA : colourB, p.position, p.euler, p.size);
  }
  if (all.indices.empty()) return;
  rails.AddComponent<engine::MeshCollider>()->SetMesh(std::move(all.positions),
                                                      std::move(all.indices));
  rails.AddComponent<engine::MeshRenderer>(ToMesh(colourA, "RailsA"), materials.Get(t.look.railA));
  // The second colour gets a child object of its own, as the rails object already carries a
  // renderer.
  GameObject& stripes = engine::CreateGameObject("RailStripes", &rails.transform());
  stripes.AddComponent<engine::MeshRenderer>(ToMesh(colourB, "RailsB"),
                                             materials.Get(t.look.railB));
}

}  // namespace

GameObject& BuildLayout(const TrackLayout& t, const std::string& rootName, Transform* parent) {
  GameObject& root = engine::CreateGameObject(rootName, parent);
  Materials materials;
  BuildRoad(t, root.transform(), materials);
  AddRoute(t, root);
  BuildRails(t, root.transform(), materials);
  GameObject& scenery = Group("Scenery", root.transform());
  // Maps a prop's index to its object, so that children can find their parent. A parent must stand
  // earlier in the list: one not yet built is still null here, and the child would go under the
  // scenery or the root instead.
  std::vector<GameObject*> made(t.props.size(), nullptr);
  for (size_t i = 0; i < t.props.size(); ++i) {
    const Prop& p = t.props[i];
    // BuildRails has already merged these. Their slots stay null, so a rail cannot serve as a
    // parent.
    if (p.role == PropRole::Rail) continue;
    Transform* under = p.parent >= 0 && made[p.parent] ? &made[p.parent]->transform()
                       : p.role == PropRole::Decor     ? &scenery.transform()
                                                       : &root.transform();
    GameObject& go = engine::CreateGameObject(p.name, under);
    go.tag = p.tag;
    // Position and rotation are local to the chosen parent, as in the layout, and are set before
    // AddLook, which may override the rotation.
    go.transform().SetLocalPosition(p.position);
    go.transform().SetLocalEulerAngles(p.euler);
    AddCollider(go, p);
    AddLook(go, p, materials);
    AddMotion(go, p);
    made[i] = &go;
  }
  return root;
}

engine::Prefab TrackPrefab(int mode, int level) {
  // Captures just the two numbers, so holding many prefabs is cheap. Each call generates the
  // layout afresh, and the same mode and level give the same track.
  return [mode, level](Transform* parent) -> GameObject& {
    TrackLayout layout = GenerateTrack(mode, level);
    // Named as the entry of the level run's list it is copied from.
    std::string name = "LevelTracks[" + std::to_string(level) + "]";
    return BuildLayout(layout, name, parent);
  };
}

}  // namespace scenes::tracks
