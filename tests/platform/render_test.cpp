/*
 * Checks the camera maths, the built-in meshes, culling, the quality levels and the frame that
 * RenderSystem gathers from a world of game objects. The first tests work on plain values: a
 * CameraView turned by hand, or a list of DrawItems that PrepareItems shortens in place while it
 * counts what it dropped. The RenderSceneTest cases build objects, let the world run some frames
 * and then read render->lastFrame(), so a change to an object shows there after the next frame has
 * run. Screen size and quality level are static state that outlives one test, which is why they
 * are set anew or put back.
 */
#include "platform/render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Compares each component alone, so eps bounds the error per axis and not the length of the
// difference. For viewport and screen points z is the depth in world units, held to the same eps
// as x and y.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Stands off the origin and is turned about two axes, so a conversion that dropped the position or
// mixed up the rotation would not survive the round trips.
CameraView TestView() {
  CameraView v;
  v.position = {1, 2, -10};
  v.rotation = Quaternion::Euler(10, 20, 0);
  v.fieldOfView = 50;
  v.screenWidth = 1280;
  v.screenHeight = 720;
  return v;
}

}  // namespace

TEST(CameraMaths, ScreenViewportAndWorldRoundTrips) {
  CameraView v = TestView();
  // 640 / 1280 = 0.5 and 180 / 720 = 0.25; the depth of 5 passes through unscaled.
  ExpectNear(v.ScreenToViewportPoint({640, 180, 5}), {0.5f, 0.25f, 5});
  ExpectNear(v.ViewportToScreenPoint({0.25f, 1, 0}), {320, 720, 0});
  for (Vector3 vp : {Vector3{0.5f, 0.5f, 10}, Vector3{0.1f, 0.9f, 3}, Vector3{1, 0, 50}}) {
    Vector3 world = v.ViewportToWorldPoint(vp);
    ExpectNear(v.WorldToViewportPoint(world), vp);
    Ray ray = v.ViewportPointToRay(vp);
    // GetPoint is given the plain distance from the ray's origin, so this lands on the world point
    // only if the ray's direction has length one. The looser tolerance allows for rounding that
    // grows with distance, up to a depth of 50 here.
    Vector3 onRay = ray.GetPoint(Vector3::Distance(ray.origin, world));
    ExpectNear(onRay, world, 1e-2f);
  }
  // The centre of the view lies straight ahead.
  Vector3 ahead = v.position + (v.rotation * Vector3::Forward()) * 7;
  ExpectNear(v.WorldToScreenPoint(ahead), {640, 360, 7});
  // A point behind the camera has a negative depth.
  EXPECT_LT(v.WorldToViewportPoint(v.position - v.rotation * Vector3::Forward()).z, 0);
}

TEST(CameraMaths, ViewportRectAndFieldOfView) {
  CameraView v = TestView();
  v.viewport = {0.5f, 0, 0.5f, 1};
  // The viewport is the right half of the window, so its pixels begin at x = 640 and span 640:
  // (960 - 640) / 640 = 0.5. The aspect below likewise uses those 640 pixels and not the window's
  // 1280.
  ExpectNear(v.ScreenToViewportPoint({960, 360, 0}), {0.5f, 0.5f, 0});
  EXPECT_NEAR(v.aspect(), 640.0f / 720.0f, 1e-5);
  // The top edge of the view is fieldOfView/2 above the axis.
  v.rotation = Quaternion::Identity();
  // With no rotation and no offset, world y and z are the height above the view's axis and the
  // depth along it, so atan2 gives the angle directly: 25 for a field of 50, 40 for one of 80.
  v.position = {};
  Vector3 top = v.ViewportToWorldPoint({0.5f, 1, 1});
  EXPECT_NEAR(std::atan2(top.y, top.z) * kRad2Deg, 25.0f, 1e-3);
  v.fieldOfView = 80;
  top = v.ViewportToWorldPoint({0.5f, 1, 1});
  EXPECT_NEAR(std::atan2(top.y, top.z) * kRad2Deg, 40.0f, 1e-3);
}

// Winding must agree with the stored normals: the cross product of two edges, taken in index
// order, may not point against the sum of the three vertex normals.
TEST(Meshes, TrianglesFaceTheirNormals) {
  std::vector<MeshRef> all = {
      meshes::Box({2, 1, 3}), meshes::Cylinder(),
      meshes::Sphere(),       meshes::Plane(),
      meshes::Ramp(),         meshes::RoadStrip({{0, 0, 0}, {0, 0, 10}, {5, 1, 20}}, 6)};
  for (const MeshRef& m : all) {
    ASSERT_FALSE(m->indices.empty()) << m->name;
    // The loop below reads three indices at a time, so a count that is not a multiple of 3 would
    // run past the end.
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const Vertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                   &c = m->vertices[m->indices[i + 2]];
      Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
      // A triangle squeezed to a line or point has no usable face direction, so it is passed over.
      if (face.SqrMagnitude() < 1e-12f) continue;
      EXPECT_GE(Vector3::Dot(face, a.normal + b.normal + c.normal), 0)
          << m->name << " triangle " << i / 3;
    }
  }
  const Bounds& b = all[0]->bounds();
  // Extents are half sizes: the box of {2, 1, 3} gives {1, 0.5, 1.5}.
  ExpectNear(b.extents, {1, 0.5f, 1.5f});
  EXPECT_TRUE(meshes::RoadStrip({{0, 0, 0}}, 4)->indices.empty()) << "one point makes no strip";
}

TEST(Culling, DrawDistanceAndBehindTheCamera) {
  CameraView v;  // at the origin looking along +Z
  auto box = meshes::Box();
  Material m;
  std::vector<DrawItem> items;
  // With a draw distance of 200 the boxes at 5 and 150 stay; the one at 300 is too far and the one
  // at -20 lies behind the camera, which makes the two culled.
  for (float z : {5.0f, 150.0f, 300.0f, -20.0f}) {
    DrawItem d;
    // An item holds plain pointers to its mesh and material, so box and m have to outlive the
    // list.
    d.mesh = box.get();
    d.material = &m;
    d.model = Matrix4x4::TRS({0, 0, z}, {}, Vector3::One());
    items.push_back(d);
  }
  RenderStats stats;
  PrepareItems(v, 200, items, stats);
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(stats.itemsCulled, 2);
  // A big object whose centre is past the distance still shows its near side.
  DrawItem wide;
  wide.mesh = box.get();
  wide.material = &m;
  // The unit box scaled by 200 reaches 100 units either way, so its near face is at 260 - 100 =
  // 160, inside the distance of 200.
  wide.model = Matrix4x4::TRS({0, 0, 260}, {}, {200, 200, 200});
  items = {wide};
  PrepareItems(v, 200, items, stats);
  EXPECT_EQ(items.size(), 1u);
}

// Objects wholly beside the view are culled, those that reach into it by any part are kept,
// for a perspective and an orthographic view (both 16:9, 60 degrees or 5 units tall).
TEST(Culling, SidesOfTheView) {
  auto box = meshes::Box();  // a unit box: its bounding sphere's radius is about 0.87
  Material m;
  struct Case {
    bool orthographic;
    Vector3 at;
    bool kept;
    const char* what;
  };
  // At 10 units ahead the perspective view reaches x = +-10.26 and y = +-5.77.
  const Case cases[] = {
      {false, {0, 0, 10}, true, "straight ahead"},
      {false, {10.8f, 0, 10}, true, "past the right edge by less than its size"},
      {false, {12.5f, 0, 10}, false, "wholly right of the view"},
      {false, {-12.5f, 0, 10}, false, "wholly left of the view"},
      {false, {0, 6.5f, 10}, true, "over the top edge by less than its size"},
      {false, {0, 8, 10}, false, "wholly above the view"},
      {false, {0, -8, 10}, false, "wholly below the view"},
      {false, {0.5f, 0, 0.2f}, true, "around the camera itself"},
      {true, {9.5f, 0, 10}, true, "orthographic, reaching in from the right"},
      {true, {10.5f, 0, 10}, false, "orthographic, wholly right"},
      {true, {0, -6.5f, 10}, false, "orthographic, wholly below"},
  };
  // The expected results follow the bounding sphere. In the orthographic view half the width is 5
  // * 16 / 9 = 8.89: a box at 9.5 is kept because 9.5 - 0.87 = 8.63, though its own side is at
  // 9.0, while one at 10.5 reaches only 9.63 and goes. A test on the box's own sides would fail
  // the first of these.
  for (const Case& c : cases) {
    CameraView v;
    v.orthographic = c.orthographic;
    v.orthographicSize = 5;
    DrawItem d;
    d.mesh = box.get();
    d.material = &m;
    d.model = Matrix4x4::TRS(c.at, {}, Vector3::One());
    std::vector<DrawItem> items = {d};
    // Fresh stats for each case, so the count is exactly 0 or 1.
    RenderStats stats;
    PrepareItems(v, 200, items, stats);
    EXPECT_EQ(items.size(), c.kept ? 1u : 0u) << c.what;
    EXPECT_EQ(stats.itemsCulled, c.kept ? 0 : 1) << c.what;
  }
}

TEST(Quality, LevelsChangeRealSettings) {
  RenderSettings low = QualitySettings::SettingsFor(1), mid = QualitySettings::SettingsFor(3),
                 high = QualitySettings::SettingsFor(5);
  EXPECT_LT(low.resolutionScale, mid.resolutionScale);
  // The small margin lets the middle and high levels share the same scale; particle density below
  // is treated alike. Draw distance and sample count must really rise.
  EXPECT_LT(mid.resolutionScale, high.resolutionScale + 1e-6f);
  EXPECT_LT(low.drawDistance, mid.drawDistance);
  EXPECT_LT(mid.drawDistance, high.drawDistance);
  EXPECT_LT(low.particleDensity, mid.particleDensity);
  EXPECT_LT(mid.particleDensity, high.particleDensity + 1e-6f);
  EXPECT_FALSE(low.textures) << "low draws surfaces flat";
  EXPECT_TRUE(mid.textures);
  EXPECT_TRUE(high.textures);
  EXPECT_LT(mid.msaaSamples, high.msaaSamples);
  // The level is static, so it is remembered here and restored at the end for the tests that
  // follow. The request for 9 is clamped to 5, the highest level.
  int before = QualitySettings::GetQualityLevel();
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  QualitySettings::SetQualityLevel(before);
}

// Gives each test a world with a RenderSystem in it and a 16:9 screen. The system is created by
// the world and the pointer here only borrows it.
class RenderSceneTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    render = &tw.world().AddSystem<RenderSystem>();
    render->SetCollectWhenNull(true);
    Screen::SetSize(1920, 1080);
  }
  RenderSystem* render = nullptr;
};

// Follows values from components into the frame: which camera counts as main, the order of the
// passes, the light, and materials that are shared or a renderer's own.
TEST_F(RenderSceneTest, MainCameraLightsAndRenderersReachTheFrame) {
  GameObject& camObj = CreateGameObject("Main Camera");
  camObj.tag = "MainCamera";
  Camera* cam = camObj.AddComponent<Camera>();
  // The lower depth puts this camera's pass first, so the main camera is cameras[1] throughout. It
  // carries no MainCamera tag and so does not compete for Camera::main().
  CreateGameObject("Other").AddComponent<Camera>()->depth = -1;
  EXPECT_EQ(Camera::main(), cam);
  GameObject& sun = CreateGameObject("Sun");
  Light* light = sun.AddComponent<Light>();
  light->intensity = 0.4f;
  auto shared = std::make_shared<Material>(Color(1, 0, 0));
  GameObject& a = CreateGameObject("A");
  a.transform().SetPosition({0, 0, 10});
  auto* ra = a.AddComponent<MeshRenderer>(meshes::Box(), shared);
  GameObject& b = CreateGameObject("B");
  b.transform().SetPosition({2, 0, 10});
  auto* rb = b.AddComponent<MeshRenderer>(meshes::Box(), shared);
  tw.Frames(1);
  const RenderFrame& f = render->lastFrame();
  ASSERT_EQ(f.cameras.size(), 2u);
  EXPECT_EQ(f.cameras[1].items.size(), 2u);
  EXPECT_FLOAT_EQ(f.cameras[1].light.intensity, 0.4f);

  // Changing one renderer's own material leaves the shared one alone; a swap is per renderer.
  ra->material()->color = Color(0, 0, 1);
  // Asking for material() gave the first renderer a copy of its own, so painting it blue reaches
  // neither the shared material nor the second renderer. Its own copy is what the next frame must
  // draw.
  EXPECT_EQ(shared->color, Color(1, 0, 0));
  EXPECT_EQ(rb->sharedMaterial(), shared);
  rb->SetMaterial(std::make_shared<Material>(Color(0, 1, 0)));
  b.SetActive(false);
  light->intensity = 2.0f;
  tw.Frames(1);
  // The second object is inactive now, so the one item left has to be the blue box.
  EXPECT_EQ(render->lastFrame().cameras[1].items.size(), 1u);
  EXPECT_EQ(render->lastFrame().cameras[1].items[0].material->color, Color(0, 0, 1));
  EXPECT_FLOAT_EQ(render->lastFrame().cameras[1].light.intensity, 2.0f);
  camObj.SetActive(false);
  EXPECT_NE(Camera::main(), cam);
}

// A camera is drawn over whole by a later one that fills the window and clears its colour;
// such a camera's meshes and particles are not collected, its canvases still are. A later
// camera that keeps the colour, or leaves part of the window, hides nothing.
TEST_F(RenderSceneTest, ACameraDrawnOverWholeByALaterOneIsMarkedCovered) {
  GameObject& box = CreateGameObject("Box");
  box.transform().SetPosition({0, 0, 10});
  box.AddComponent<MeshRenderer>(meshes::Box(), std::make_shared<Material>());
  box.AddComponent<ParticleSystem>()->rateOverTime = 60;
  GameObject& lowObj = CreateGameObject("Low");
  Camera* low = lowObj.AddComponent<Camera>();
  GameObject& canvasObj = CreateGameObject("LowCanvas");
  auto* canvas = canvasObj.AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = low;
  GameObject& label = CreateGameObject("Label", &canvasObj.transform());
  label.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {200, 100}, {});
  label.AddComponent<Image>(Color(1, 1, 0));
  Camera* high = CreateGameObject("High").AddComponent<Camera>();
  // The greater depth draws this camera after the low one: cameras[0] is the one that may be
  // covered and cameras[1] the one on top.
  high->depth = 1;
  struct Case {
    CameraClearFlags clear;
    Rect rect;
    bool covered;
  } cases[] = {
      {CameraClearFlags::Skybox, {0, 0, 1, 1}, true},
      {CameraClearFlags::SolidColor, {0, 0, 1, 1}, true},
      {CameraClearFlags::SolidColor, {-0.1f, -0.1f, 1.2f, 1.2f}, true},
      {CameraClearFlags::Depth, {0, 0, 1, 1}, false},
      {CameraClearFlags::Nothing, {0, 0, 1, 1}, false},
      {CameraClearFlags::Skybox, {0, 0, 1, 0.9f}, false},
      {CameraClearFlags::Skybox, {0.05f, 0, 0.95f, 1}, false},
  };
  for (const Case& c : cases) {
    high->clearFlags = c.clear;
    high->rect = c.rect;
    tw.Frames(2);
    const RenderFrame& f = render->lastFrame();
    ASSERT_EQ(f.cameras.size(), 2u);
    const CameraPass& under = f.cameras[0];
    EXPECT_EQ(under.covered, c.covered) << static_cast<int>(c.clear) << " " << c.rect.height;
    EXPECT_EQ(under.items.empty(), c.covered);
    EXPECT_EQ(under.particles.empty(), c.covered);
    EXPECT_FALSE(under.ui.empty()) << "its canvas is drawn either way";
    EXPECT_FALSE(f.cameras[1].covered);
    EXPECT_EQ(f.cameras[1].items.size(), 1u);
  }
  // The camera on top is never covered, however it clears; nor is a lone camera.
  high->gameObject().SetActive(false);
  tw.Frames(1);
  ASSERT_EQ(render->lastFrame().cameras.size(), 1u);
  EXPECT_FALSE(render->lastFrame().cameras[0].covered);
  EXPECT_EQ(render->lastFrame().cameras[0].items.size(), 1u);
}

// A camera that keeps its width widens its vertical field in a narrower window, so the
// half-width it sees (tan of half the horizontal field) stays what it is at its ratio.
TEST_F(RenderSceneTest, ACameraThatKeepsItsWidthWidensInANarrowWindow) {
  Camera* cam = CreateGameObject("Cam").AddComponent<Camera>();
  cam->fieldOfView = 34.0f;
  // The half-width seen at depth one: tan of half the vertical field, times width over height. At
  // 34 degrees and 16:9 that is 0.306 * 1.778 = 0.54.
  auto halfWidth = [&] {
    CameraView v = cam->View();
    return std::tan(v.fieldOfView * 0.5f * kDeg2Rad) * v.screenWidth / v.screenHeight;
  };
  const float wide = halfWidth();
  EXPECT_FLOAT_EQ(cam->View().fieldOfView, 34.0f);
  Screen::SetSize(800, 600);
  EXPECT_FLOAT_EQ(cam->View().fieldOfView, 34.0f) << "off unless asked for";
  // At 4:3 with the field unchanged the half-width falls to 0.306 * 1.333 = 0.41, three quarters
  // of the wide one.
  EXPECT_LT(halfWidth(), wide * 0.8f);
  cam->keepWidthBelowAspect = 16.0f / 9.0f;
  // To see 0.54 again at 4:3 the tangent must grow to 0.54 / 1.333 = 0.41, a vertical field of
  // about 44 degrees.
  EXPECT_GT(cam->View().fieldOfView, 34.0f);
  EXPECT_NEAR(halfWidth(), wide, 1e-4f);
  Screen::SetSize(2560, 1080);  // wider than the ratio: the field is the one set
  EXPECT_FLOAT_EQ(cam->View().fieldOfView, 34.0f);
  Screen::SetSize(1920, 1080);
}

TEST_F(RenderSceneTest, ParticlesPlayStopAndFollowTheirObject) {
  CreateGameObject("Cam").AddComponent<Camera>();
  GameObject& nos = CreateGameObject("NosPartical");
  auto* ps = nos.AddComponent<ParticleSystem>();
  ps->rateOverTime = 60;
  ps->main.startLifetime = 0.5f;
  // A quarter second at 60 a second emits about 15 particles, and none has reached its half-second
  // lifetime, hence more than 10.
  tw.Advance(0.25f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 10);
  EXPECT_FALSE(render->lastFrame().cameras[0].particles.empty());
  ps->Stop();
  // One second is longer than the lifetime of 0.5, so the particles alive at the stop have all
  // expired.
  tw.Advance(1.0f);
  EXPECT_EQ(ps->particleCount(), 0) << "live particles die out after a stop";
  nos.SetActive(false);
  nos.SetActive(true);
  EXPECT_TRUE(ps->isPlaying()) << "play on awake plays each time the object shows";
  ps->main.loop = false;
  ps->main.duration = 0.2f;
  ps->Play();
  // Emission lasts 0.2 seconds and the last particle 0.5 more, so the system is done at about 0.7,
  // within this second.
  tw.Advance(1.0f);
  EXPECT_FALSE(ps->isPlaying()) << "a one-shot system ends once its particles are gone";
}
