#include "shell/game_state.h"

#include "audio/audio_manager.h"
#include "audio/bgmusic_script.h"
#include "driving/booster.h"
#include "driving/newcamerarotation.h"
#include "driving/playercontroller.h"
#include "progress/data_centre.h"

// The published instances (GameMaster::instance, Singleton<T>, ...) are weak handles that
// read as empty once their scene is gone, so they need nothing here.
void ResetGameState() {
  DataCentre::ResetToInitialValues();
  playercontroller::isFinish = false;
  playercontroller::canCameraMove = false;
  playercontroller::activeScene.clear();
  newcamerarotation::isDrag = false;
  newcamerarotation::isMousePressed = false;
  Booster::cameraPos1 = 0.0f;
  BGMUSICScript::CanChangeMusic = false;
  AudioManager::ClearPlayLog();
}
