// Transforms: world poses from the parent chain, moves, turns and re-parenting.

#include <algorithm>

#include "platform/scene.h"

namespace engine {
namespace {

// Computes world poses from stored local ones. Only local position, rotation and scale are kept;
// world values are worked out on every read by recursing up the parent chain, so moving a parent
// moves its descendants with no update step. The world setters go the other way and convert
// through the parent's inverse. The hierarchy is held twice, in parent_ and in the parent's
// children_, and SetParent changes both together.
float SafeDivide(float a, float b) { return std::fabs(b) > 1e-8f ? a / b : 0.0f; }

}  // namespace

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  // The parent's rotation goes on the left, so the local rotation is applied first.
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quaternion q) {
  q = q.Normalized();
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then move: at x = 1 with scale 2 and no rotation, local x = 3 becomes 7.
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 v = rotation().Inverse() * (world - position());
  Vector3 s = lossyScale();
  // Undoes TransformPoint in reverse order, (7 - 1) / 2 = 3; an axis with a scale of about zero
  // gives 0 instead of infinity.
  return {SafeDivide(v.x, s.x), SafeDivide(v.y, s.y), SafeDivide(v.z, s.z)};
}

void Transform::Translate(Vector3 delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as in the other
    // branch, about the world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, up));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->gameObject().name == part && !child->gameObject().IsBeingDestroyed()) {
        next = child;
        // The first live match is final: for "A/B" with two children named "A", only the first is
        // searched for "B".
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object and gives null.
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this object, so it counts as its own child; SetParent relies on that to
  // refuse an object as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  // Objects without a parent report 0, whatever their order in the scene.
  if (!parent_) return 0;
  auto& kids = parent_->children_;
  return static_cast<int>(std::find(kids.begin(), kids.end(), this) - kids.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  std::erase(kids, this);
  kids.push_back(this);
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  // A cycle would make the walks up the parent chain endless.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("cannot put '", gameObject().name, "' under its own descendant '",
               newParent->gameObject().name, "'");
    return;
  }
  // The world pose has to be read before the links change, as it depends on the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale 6 under a parent of scale 2 gives local scale 3.
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
    localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                   SafeDivide(worldScale.z, ps.z)};
  }
  // With no new parent the scene is null, and the object stays in the scene it is in.
  World::Get().ReparentedTo(gameObject(), parent_ ? &parent_->gameObject().scene() : nullptr);
  // Comes last because it runs enable and disable hooks, which should see the final parent, pose
  // and scene.
  World::Get().ActivationChanged(gameObject());
}

}  // namespace engine
