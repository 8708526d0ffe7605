/*
 * Feeds the HUD from the running level and keeps its best time. Update() waits for the player's
 * vehicle, prepares the route once from the vehicle's position at that moment, then refreshes
 * speed and progress and checks for the finish. Progress is a distance along a flattened polyline:
 * MakeRoute() measures it once, and Along() finds the vehicle on it with a hint carried from frame
 * to frame. Best times go through the settings store, read by StoredBest() and written by
 * RecordFinish().
 */
#include "driving/drive_readout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "driving/autopilot_route.h"
#include "driving/game_master.h"
#include "driving/playercontroller.h"
#include "driving/vehicle_ops.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "progress/prefs_keys.h"

namespace {

using engine::Vector3;

// Height is dropped so that only ground distance counts, both for the route's length and for how
// far off it a point lies.
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The segment window searched around the last one; a point farther than kLost from it (a
// revive set the vehicle back) searches the whole route.
constexpr size_t kBehind = 4, kAhead = 8;
constexpr float kLost = 15.0f;

}  // namespace

// Projects the point onto each segment and keeps the closest hit. For a segment from (0,0,0) to
// (10,0,0) and a point at (4,0,3), t is 40 / 100 = 0.4, the squared distance is 9 and the result
// is 4 m past the segment's start. An empty range returns 0 with an infinite distance and leaves
// `segment` as it was.
float DriveReadout::Route::Nearest(Vector3 at, size_t from, size_t to, float& distance2,
                                   size_t& segment) const {
  at = Flat(at);
  float best = 0;
  distance2 = INFINITY;
  for (size_t i = from; i < to; ++i) {
    Vector3 a = points[i], ab = points[i + 1] - a;
    float length2 = ab.SqrMagnitude();
    // Two equal waypoints give a segment of length zero; t = 0 avoids dividing by it. The clamp
    // keeps the hit between the segment's ends.
    float t = length2 > 0 ? std::clamp(Vector3::Dot(at - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    float d = (a + ab * t - at).SqrMagnitude();
    // A strict comparison, so on a tie the earlier segment wins.
    if (d < distance2) {
      distance2 = d;
      best = along[i] + (along[i + 1] - along[i]) * t;
      segment = i;
    }
  }
  return best;
}

// Needs a route of at least two points, as MakeRoute() ensures; with none, the unsigned
// subtraction would wrap. A hint of 10 searches segments 6 to 17. The small window is cheap and
// keeps the result from jumping to another stretch of track that passes close by.
float DriveReadout::Route::Along(Vector3 at, size_t& hint) const {
  size_t segments = points.size() - 1;
  // The indices are unsigned, so a hint of 2 must become 0 here and not wrap below it.
  size_t from = hint > kBehind ? hint - kBehind : 0;
  float distance2 = 0;
  float result = Nearest(at, from, std::min(segments, hint + kAhead), distance2, hint);
  if (distance2 > kLost * kLost) result = Nearest(at, 0, segments, distance2, hint);
  return result;
}

std::optional<DriveReadout::Route> DriveReadout::MakeRoute(const std::vector<Vector3>& waypoints,
                                                           Vector3 start, Vector3 finish) {
  if (waypoints.size() < 2) return std::nullopt;
  Route r;
  for (const Vector3& w : waypoints) r.points.push_back(Flat(w));
  // Running sum of segment lengths: points 10 m and then 5 m apart give 0, 10, 15.
  r.along.push_back(0);
  for (size_t i = 1; i < r.points.size(); ++i)
    r.along.push_back(r.along.back() + (r.points[i] - r.points[i - 1]).Magnitude());
  size_t segments = r.points.size() - 1, segment = 0;
  float startOff = 0, finishOff = 0;
  r.start = r.Nearest(start, 0, segments, startOff, segment);
  r.finish = r.Nearest(finish, 0, segments, finishOff, segment);
  // A start or finish far off the route belongs to another track.
  if (startOff > kLost * kLost || finishOff > kLost * kLost) return std::nullopt;
  // Also guarantees that ShowProgress() divides by at least 1 m.
  if (r.finish - r.start < 1.0f) return std::nullopt;
  return r;
}

void DriveReadout::Start() {
  if (SpeedText) SpeedText->text = "0";
  if (TrackProgress) TrackProgress->fillAmount = 0.0f;
  ShowBest();
}

void DriveReadout::Update() {
  if (!car_) {
    // The run places the vehicle in its first frame; until then there is nothing to read.
    playercontroller* driver = playercontroller::instance.Get();
    if (!driver) return;
    car_ = &driver->gameObject();
  }
  engine::GameObject& car = *car_;
  if (!prepared_) Prepare(car);
  GameMaster* run = GameMaster::instance.Get();
  bool finished = run && run->isLevelComplete;
  ShowSpeed(car);
  ShowProgress(car, finished);
  NoteFinish();
}

// The flag is set before recording, so a finish that RecordFinish() declines to store is not tried
// again on later frames.
void DriveReadout::NoteFinish() {
  GameMaster* run = GameMaster::instance.Get();
  if (finishSeen_ || !run || !run->isLevelComplete) return;
  finishSeen_ = true;
  RecordFinish();
}

void DriveReadout::Prepare(engine::GameObject& car) {
  prepared_ = true;
  const AutopilotRoute* line = engine::FindObjectOfType<AutopilotRoute>();
  // Mode 0 looks for no finish, which leaves route_ empty and hides the bar.
  engine::GameObject* finish = mode > 0 ? engine::GameObject::FindWithTag("Finish") : nullptr;
  if (line && finish)
    route_ = MakeRoute(
        [&] {
          std::vector<Vector3> points;
          for (const AutopilotWaypoint& w : line->WorldWaypoints()) points.push_back(w.position);
          return points;
        }(),
        car.transform().position(), finish->transform().position());
  if (TrackProgress) TrackProgress->gameObject().SetActive(route_.has_value());
  if (TrackProgressBox) TrackProgressBox->SetActive(route_.has_value());
}

void DriveReadout::ShowSpeed(const engine::GameObject& car) {
  int kmh = static_cast<int>(std::lround(vehicle_ops::SpeedKmh(&car)));
  // A new text only when the number changes: laying text out costs more than comparing.
  if (kmh == shownSpeed_ || !SpeedText) return;
  shownSpeed_ = kmh;
  SpeedText->text = std::to_string(kmh);
}

void DriveReadout::ShowProgress(const engine::GameObject& car, bool finished) {
  if (!route_ || !TrackProgress) return;
  // A finished run shows a full bar even if the vehicle stopped short of the finish's place on the
  // route.
  float done = 1.0f;
  if (!finished) {
    float along = route_->Along(car.transform().position(), hint_);
    // With the start at 20 m, the finish at 220 m and the vehicle at 120 m, the bar is at 100 /
    // 200 = 0.5.
    done = std::clamp((along - route_->start) / (route_->finish - route_->start), 0.0f, 1.0f);
  }
  TrackProgress->fillAmount = done;
}

bool DriveReadout::HasLevel() const {
  return mode > 0 && DataCentre::CurrentLevel >= 0 && DataCentre::CurrentLevel < levelCount;
}

// Levels count from 0 in the record but from 1 in the key. The range test is written as a negation
// so that NaN, which fails both comparisons, is rejected too.
std::optional<float> DriveReadout::StoredBest() const {
  if (!HasLevel()) return std::nullopt;
  std::string key = PrefsKeys::BestTime(mode, DataCentre::CurrentLevel + 1);
  if (engine::PrefsStore::TypeOf(key) != engine::PrefsStore::Type::Float) return std::nullopt;
  float best = engine::PrefsStore::GetFloat(key);
  // A damaged or edited value is no best time.
  if (!(best > 0.0f && best < 86400.0f)) return std::nullopt;
  return best;
}

void DriveReadout::RecordFinish() {
  GameMaster* run = GameMaster::instance.Get();
  // The demo plays with the player's progress but leaves it as it was.
  if (!run || !HasLevel() || engine::SaveStore::ReadOnly()) return;
  float time = static_cast<float>(run->timer.seconds());
  // Read before the new time is written, or the run would be compared with itself. A first finish
  // is stored but is not a newBest, as there was nothing to beat; an equal time is not stored.
  std::optional<float> best = StoredBest();
  finish_ = FinishRecord{time, best, best && time < *best};
  if (best && *best <= time) return;
  engine::PrefsStore::SetFloat(PrefsKeys::BestTime(mode, DataCentre::CurrentLevel + 1), time);
  ShowBest();
}

void DriveReadout::ShowBest() {
  std::optional<float> best = StoredBest();
  engine::GameObject* box =
      BestTimeBox ? BestTimeBox.Get() : (BestTimeText ? &BestTimeText->gameObject() : nullptr);
  if (box) box->SetActive(best.has_value());
  if (!best || !BestTimeText) return;
  // Whole seconds, as the elapsed clock beside it shows them.
  int seconds = static_cast<int>(std::floor(*best));
  BestTimeText->text = "BEST " + GameMaster::FormatClock(seconds / 60, seconds % 60);
}
