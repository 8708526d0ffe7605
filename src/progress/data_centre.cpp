#include "progress/data_centre.h"

using engine::SaveStore;

void DataCentre::Load() {
  CurrentLevel = SaveStore::GetInt("CurrentLevel", CurrentLevel);
  Coins = SaveStore::GetInt("Coins", Coins);
  Score = SaveStore::GetInt("Score", Score);
  Stars = SaveStore::GetInt("Stars", Stars);
  isRateus = SaveStore::GetBool("isRateus", isRateus);
  ContainerPos1 = SaveStore::GetFloat("ContainerPos1", ContainerPos1);
  ContainerPos2 = SaveStore::GetFloat("ContainerPos2", ContainerPos2);
  MUSIC = SaveStore::GetFloat("MUSIC", MUSIC);
  SOUND = SaveStore::GetFloat("SOUND", SOUND);
  LevelCompleteMusicValue = SaveStore::GetFloat("LevelCompleteMusicValue", LevelCompleteMusicValue);
  TotalStars = SaveStore::GetInt("TotalStars", TotalStars);
  TutorialState = SaveStore::GetInt("TutorialState", TutorialState);
  isMusic = SaveStore::GetBool("isMusic", isMusic);
  isSound = SaveStore::GetBool("isSound", isSound);
  isControl_Arrow = SaveStore::GetBool("isControl_Arrow", isControl_Arrow);
  Quality_Level = SaveStore::GetInt("Quality_Level", Quality_Level);
  SelectedVehicle = SaveStore::GetInt("SelectedVehicle", SelectedVehicle);
  CurrentVehicleinSelection =
      SaveStore::GetInt("CurrentVehicleinSelection", CurrentVehicleinSelection);
  Upgrade_Level_Increment = SaveStore::GetBool("Upgrade_Level_Increment", Upgrade_Level_Increment);
  FirstTimeReward = SaveStore::GetBool("FirstTimeReward", FirstTimeReward);
  AdsIncrement2000 = SaveStore::GetInt("AdsIncrement2000", AdsIncrement2000);
  AdsIncrement5000 = SaveStore::GetInt("AdsIncrement5000", AdsIncrement5000);
  AdsIncrement15000 = SaveStore::GetInt("AdsIncrement15000", AdsIncrement15000);
  AdsIncrement50000 = SaveStore::GetInt("AdsIncrement50000", AdsIncrement50000);
  LastDateAd1 = SaveStore::GetString("LastDateAd1", LastDateAd1);

  LoadArray(LevelsMode_01, "LevelsMode_01");
  LoadArray(LevelsMode_02, "LevelsMode_02");
  LoadArray(LevelsStar_01, "LevelsStar_01");
  LoadArray(LevelsStar_02, "LevelsStar_02");
  LoadArray(UnlockEnvironment, "UnlockEnvironment");
  LoadArray(VehicleUnlocked, "VehicleUnlocked");
  LoadArray(Car_SPEED, "Car_SPEED");
  LoadArray(Car_ACCEL, "Car_ACCEL");
  LoadArray(Car_BRAKES, "Car_BRAKES");
  LoadArray(Car_NITRO, "Car_NITRO");
  LoadArray(Car_HAND, "Car_HAND");
  LoadArray(Car_SPEED_ORIGNAL, "Car_SPEED_ORIGNAL");
  LoadArray(Car_NITRO_ORIGNAL, "Car_NITRO_ORIGNAL");
  LoadArray(Car_BRAKES_ORIGNAL, "Car_BRAKES_ORIGNAL");
  LoadArray(Car_ACCEL_ORIGNAL, "Car_ACCEL_ORIGNAL");
  LoadArray(Car_HAND_ORIGNAL, "Car_HAND_ORIGNAL");
  LoadArray(Car_SPEED_LEVEL, "Car_SPEED_LEVEL");
  LoadArray(Car_NITRO_LEVEL, "Car_NITRO_LEVEL");
  LoadArray(Car_BRAKES_LEVEL, "Car_BRAKES_LEVEL");
  LoadArray(Car_ACCEL_LEVEL, "Car_ACCEL_LEVEL");
  LoadArray(Car_HAND_LEVEL, "Car_HAND_LEVEL");
  LoadArray(SPEED_IMPOV_DECIMAL, "SPEED_IMPOV_DECIMAL");
  LoadArray(ACCEL_IMPOV_DECIMAL, "ACCEL_IMPOV_DECIMAL");
  LoadArray(BRAKES_IMPOV_DECIMAL, "BRAKES_IMPOV_DECIMAL");
  LoadArray(NITRO_IMPOV_DECIMAL, "NITRO_IMPOV_DECIMAL");
  LoadArray(HAND_IMPOV_DECIMAL, "HAND_IMPOV_DECIMAL");
  LoadArray(DailyRewardArray, "DailyRewardArray");
}

void DataCentre::Save() {
  SaveStore::SetInt("CurrentLevel", CurrentLevel);
  SaveStore::SetInt("Coins", Coins);
  SaveStore::SetInt("Score", Score);
  SaveStore::SetInt("Stars", Stars);
  SaveStore::SetBool("isRateus", isRateus);
  SaveStore::SetFloat("ContainerPos1", ContainerPos1);
  SaveStore::SetFloat("ContainerPos2", ContainerPos2);
  SaveStore::SetFloat("MUSIC", MUSIC);
  SaveStore::SetFloat("SOUND", SOUND);
  SaveStore::SetFloat("LevelCompleteMusicValue", LevelCompleteMusicValue);
  SaveStore::SetInt("TotalStars", TotalStars);
  SaveStore::SetInt("TutorialState", TutorialState);
  SaveStore::SetBool("isMusic", isMusic);
  SaveStore::SetBool("isSound", isSound);
  SaveStore::SetBool("isControl_Arrow", isControl_Arrow);
  SaveStore::SetInt("Quality_Level", Quality_Level);
  SaveStore::SetInt("SelectedVehicle", SelectedVehicle);
  SaveStore::SetInt("CurrentVehicleinSelection", CurrentVehicleinSelection);
  SaveStore::SetBool("Upgrade_Level_Increment", Upgrade_Level_Increment);
  SaveStore::SetBool("FirstTimeReward", FirstTimeReward);
  SaveStore::SetInt("AdsIncrement2000", AdsIncrement2000);
  SaveStore::SetInt("AdsIncrement5000", AdsIncrement5000);
  SaveStore::SetInt("AdsIncrement15000", AdsIncrement15000);
  SaveStore::SetInt("AdsIncrement50000", AdsIncrement50000);
  SaveStore::SetString("LastDateAd1", LastDateAd1);

  SaveArray(LevelsMode_01, "LevelsMode_01");
  SaveArray(LevelsMode_02, "LevelsMode_02");
  SaveArray(LevelsStar_01, "LevelsStar_01");
  SaveArray(LevelsStar_02, "LevelsStar_02");
  SaveArray(UnlockEnvironment, "UnlockEnvironment");
  SaveArray(VehicleUnlocked, "VehicleUnlocked");
  SaveArray(Car_SPEED, "Car_SPEED");
  SaveArray(Car_ACCEL, "Car_ACCEL");
  SaveArray(Car_BRAKES, "Car_BRAKES");
  SaveArray(Car_NITRO, "Car_NITRO");
  SaveArray(Car_HAND, "Car_HAND");
  SaveArray(Car_SPEED_ORIGNAL, "Car_SPEED_ORIGNAL");
  SaveArray(Car_NITRO_ORIGNAL, "Car_NITRO_ORIGNAL");
  SaveArray(Car_BRAKES_ORIGNAL, "Car_BRAKES_ORIGNAL");
  SaveArray(Car_ACCEL_ORIGNAL, "Car_ACCEL_ORIGNAL");
  SaveArray(Car_HAND_ORIGNAL, "Car_HAND_ORIGNAL");
  SaveArray(Car_SPEED_LEVEL, "Car_SPEED_LEVEL");
  SaveArray(Car_NITRO_LEVEL, "Car_NITRO_LEVEL");
  SaveArray(Car_BRAKES_LEVEL, "Car_BRAKES_LEVEL");
  SaveArray(Car_ACCEL_LEVEL, "Car_ACCEL_LEVEL");
  SaveArray(Car_HAND_LEVEL, "Car_HAND_LEVEL");
  SaveArray(SPEED_IMPOV_DECIMAL, "SPEED_IMPOV_DECIMAL");
  SaveArray(ACCEL_IMPOV_DECIMAL, "ACCEL_IMPOV_DECIMAL");
  SaveArray(BRAKES_IMPOV_DECIMAL, "BRAKES_IMPOV_DECIMAL");
  SaveArray(NITRO_IMPOV_DECIMAL, "NITRO_IMPOV_DECIMAL");
  SaveArray(HAND_IMPOV_DECIMAL, "HAND_IMPOV_DECIMAL");
  SaveArray(DailyRewardArray, "DailyRewardArray");

  SaveStore::Flush();
}

std::string DataCentre::ElementKey(std::string_view tag, std::size_t index) {
  return std::string(tag) + std::to_string(index);
}

void DataCentre::ResetToInitialValues() {
  CurrentLevel = 0;
  EnvID = 0;
  garage_btn = false;
  backButtonDisable = false;
  Coins = 0;
  Score = 0;
  Stars = 0;
  isRateus = true;
  ContainerPos1 = -1942.0f;
  ContainerPos2 = 4267.3f;
  MUSIC = 0.6f;
  SOUND = 0.6f;
  LevelCompleteMusicValue = 0.0f;
  TotalStars = 0;
  TutorialState = 0;
  isMusic = true;
  isSound = true;
  isControl_Arrow = true;
  Quality_Level = 1;
  SelectedVehicle = 0;
  CurrentVehicleinSelection = 0;
  Upgrade_Level_Increment = true;
  FirstTimeReward = true;
  AdsIncrement2000 = 0;
  AdsIncrement5000 = 0;
  AdsIncrement15000 = 0;
  AdsIncrement50000 = 0;
  LastDateAd1.clear();

  LevelsMode_01 = FirstThenRest<int, kLevelsMode01>(1, 0);
  LevelsMode_02 = FirstThenRest<int, kLevelsMode02>(1, 0);
  LevelsContainerPos_02 = kInitialLevelsContainerPos_02;
  LevelsStar_01 = {};
  LevelsStar_02 = {};
  UnlockEnvironment = FirstThenRest<bool, kEnvironments>(true, false);
  VehicleUnlocked = FirstThenRest<bool, kVehicles>(true, false);
  VehiclePrice = kInitialVehiclePrice;
  Car_SPEED = kInitialCar_SPEED;
  Car_ACCEL = kInitialCar_ACCEL;
  Car_BRAKES = kInitialCar_BRAKES;
  Car_NITRO = kInitialCar_NITRO;
  Car_HAND = kInitialCar_HAND;
  Car_SPEED_ORIGNAL = kInitialCar_SPEED_ORIGNAL;
  Car_NITRO_ORIGNAL = kInitialCar_NITRO_ORIGNAL;
  Car_BRAKES_ORIGNAL = kInitialCar_BRAKES_ORIGNAL;
  Car_ACCEL_ORIGNAL = kInitialCar_ACCEL_ORIGNAL;
  Car_HAND_ORIGNAL = kInitialCar_HAND_ORIGNAL;
  Car_SPEED_LEVEL = Filled<int, kVehicles>(1);
  Car_NITRO_LEVEL = Filled<int, kVehicles>(1);
  Car_BRAKES_LEVEL = Filled<int, kVehicles>(1);
  Car_ACCEL_LEVEL = Filled<int, kVehicles>(1);
  Car_HAND_LEVEL = Filled<int, kVehicles>(1);
  SPEED_IMPOV_DECIMAL = {};
  ACCEL_IMPOV_DECIMAL = {};
  BRAKES_IMPOV_DECIMAL = {};
  NITRO_IMPOV_DECIMAL = {};
  HAND_IMPOV_DECIMAL = {};
  DailyRewardArray = kInitialDailyRewardArray;
}
