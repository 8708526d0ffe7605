/*
 * Picks the palette, fog and light for a mode: 2 gets the canyon, and every other value gets the
 * coast colours, with mode 3 differing only in its name. The values are plain data that the prop
 * and mesh builders copy or look up.
 */
#include "scenes/tracks/track_layout.h"

namespace scenes::tracks {

TrackLook LookFor(int mode) {
  TrackLook k;
  if (mode == 2) {
    k.name = "Canyon";
    k.skyTop = Color::Hex(0x1b1038);
    k.skyHorizon = Color::Hex(0xd9653b);
    k.fog = Color::Hex(0x6a3550);
    k.fogStart = 60;
    k.fogEnd = 320;
    k.ambient = Color::Hex(0x5a4a6a);
    k.lightIntensity = 0.7f;
    k.lightEuler = {25, 250, 0};
    k.road = Color::Hex(0x2c2a33);
    k.roadEdge = Color::Hex(0xffc233);
    // The end walls and one confetti emitter use this colour too. The prefab builder sorts rails
    // by comparing with it, so it must differ from railB or all rails end up in one mesh.
    k.railA = Color::Hex(0x28e0ff);
    k.railB = Color::Hex(0x1a5f7a);
    k.hazard = Color::Hex(0xff2e88);
    k.hazardStripe = Color::Hex(0x111111);
    k.floor = Color::Hex(0xff5a1a);
    k.checkpoint = Color::Hex(0x8cff3a);
    k.decor = Color::Hex(0x7a4a35);
    k.decorAlt = Color::Hex(0xfff2b0);
    k.finish = Color::Hex(0xffffff);
    k.ground = Color::Hex(0x5c3b2a);
  } else {
    k.name = mode == 3 ? "Park" : "Coast";
    k.skyTop = Color::Hex(0x3f82d6);
    k.skyHorizon = Color::Hex(0xcfe6ff);
    k.fog = Color::Hex(0xb9d6f0);
    k.fogStart = 120;
    k.fogEnd = 600;
    k.ambient = Color::Hex(0x8a9bb0);
    k.lightIntensity = 1.0f;
    k.lightEuler = {50, 30, 0};
    k.road = Color::Hex(0x4a4d52);
    k.roadEdge = Color::Hex(0xf4f4f4);
    k.railA = Color::Hex(0xe23b2e);
    k.railB = Color::Hex(0xf2f2f2);
    k.hazard = Color::Hex(0xff7a00);
    k.hazardStripe = Color::Hex(0x1c1c1c);
    k.floor = Color::Hex(0x1f6fb2);
    k.checkpoint = Color::Hex(0x27c93f);
    k.decor = Color::Hex(0xdedede);
    k.decorAlt = Color::Hex(0x3e8e41);
    k.finish = Color::Hex(0xffffff);
    k.ground = Color::Hex(0x5da34a);
  }
  return k;
}

}  // namespace scenes::tracks
