// Collision shapes from their descriptions, and the mesh edge fix-up of their contacts.
#include <algorithm>

#include "platform/backends/bullet/physics_world_impl.h"

namespace engine::physics::bullet {

// A box sliding over a road mesh otherwise catches on the edges between its triangles
// (where a slope meets the flat, say) and stops dead: contacts with a mesh take the
// triangle's face normal where the edge is an internal one.
bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
  // While a mesh contact is being added, the wrapper's own shape is the single triangle under
  // test, so the mesh is recognised by the shape set on the collision object.
  auto isMesh = [](const btCollisionObjectWrapper* w) {
    return w->getCollisionObject()->getCollisionShape()->getShapeType() ==
           TRIANGLE_MESH_SHAPE_PROXYTYPE;
  };
  // Bullet takes the mesh side first, with the part and triangle index of that same side, hence
  // the swapped arguments when the mesh is b.
  if (isMesh(b))
    btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
  else if (isMesh(a))
    btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
  return true;
}

}  // namespace engine::physics::bullet

namespace engine::physics {

using namespace bullet;

Shape Shape::Box(Vector3 halfExtents, Vector3 center, Quaternion rotation) {
  Shape s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  s.center = center;
  s.rotation = rotation;
  return s;
}
Shape Shape::Sphere(float radius, Vector3 center) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}
Shape Shape::Capsule(float radius, float height, Vector3 center) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.center = center;
  return s;
}
Shape Shape::Convex(std::vector<Vector3> points, Vector3 center) {
  Shape s;
  s.type = ShapeType::Convex;
  s.points = std::move(points);
  s.center = center;
  return s;
}
Shape Shape::Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  Shape s;
  s.type = ShapeType::Mesh;
  s.points = std::move(vertices);
  s.indices = std::move(indices);
  return s;
}

// Builds one shape in its own frame; center and rotation are not applied here. The body data keeps
// ownership, along with the buffers a mesh reads through raw pointers, so the returned pointer
// lives as long as d.
btCollisionShape* World::Impl::BuildShape(BodyData& d, const Shape& s, bool dynamic) {
  std::unique_ptr<btCollisionShape> shape;
  switch (s.type) {
    case ShapeType::Box:
      shape = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      break;
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(s.radius);
      break;
    case ShapeType::Capsule:
      // The height leaves out the round ends: radius 0.5 and height 1 stand 2 m tall.
      shape = std::make_unique<btCapsuleShape>(s.radius, s.height);
      break;
    case ShapeType::Mesh:
      // A mesh without one full triangle, or without vertices, takes the hull path too.
      if (!dynamic && s.indices.size() >= 3 && !s.points.empty()) {
        // A body may hold several meshes. Growing the outer vectors moves the inner ones but keeps
        // their heap buffers, so pointers already given to Bullet stay valid.
        auto& verts = d.meshVertices.emplace_back();
        for (Vector3 p : s.points) verts.insert(verts.end(), {p.x, p.y, p.z});
        auto& idx = d.meshIndices.emplace_back(s.indices.begin(), s.indices.end());
        // Drops an incomplete last triangle: 8 indices become 6. An index too large for int turns
        // negative and is caught by the loop below.
        idx.resize(idx.size() / 3 * 3);
        for (int& i : idx)
          if (i < 0 || size_t(i) >= s.points.size()) i = 0;  // a bad index must not read wild
        btIndexedMesh mesh;
        mesh.m_numTriangles = int(idx.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(idx.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = int(s.points.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(verts.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        auto& arrays = d.meshArrays.emplace_back(std::make_unique<btTriangleIndexVertexArray>());
        arrays->addIndexedMesh(mesh, PHY_INTEGER);
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
        // Generating the edge info also attaches this map to the shape, where AdjustMeshContact's
        // call finds it, so it has to outlive the shape.
        auto& info = d.edgeInfo.emplace_back(std::make_unique<btTriangleInfoMap>());
        btGenerateInternalEdgeInfo(bvh.get(), info.get());
        d.hasMesh = true;
        shape = std::move(bvh);
        break;
      }
      [[fallthrough]];  // a moving mesh collides as its hull
    case ShapeType::Convex: {
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false puts off the bounds update, which then runs once for the whole hull instead
      // of once per point.
      for (Vector3 p : s.points) hull->addPoint(ToBt(p), false);
      hull->recalcLocalAabb();
      hull->setMargin(0.01f);
      shape = std::move(hull);
      break;
    }
  }
  btCollisionShape* raw = shape.get();
  // The raw pointer is taken first because the move empties the local one.
  d.shapes.push_back(std::move(shape));
  return raw;
}

}  // namespace engine::physics
