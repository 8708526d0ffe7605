#pragma once
// The player's progress and settings: one static record for the whole run, filled from the
// save store by Load() and written back by Save(). Every screen reads and writes the fields
// directly and calls Save() right after a change.

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/save_store.h"

class DataCentre {
 public:
  DataCentre() = delete;

  static inline int CurrentLevel = 0;
  static inline int EnvID = 0;  ///< 1 level mode 1, 2 level mode 2, 3 free roam; not saved
  static inline bool garage_btn = false;         ///< not saved
  static inline bool backButtonDisable = false;  ///< not saved
  static inline int Coins = 0;
  static inline int Score = 0;
  static inline int Stars = 0;
  static inline bool isRateus = true;
  static inline float ContainerPos1 = -1942.0f;
  static inline float ContainerPos2 = 4267.3f;
  static inline float MUSIC = 0.6f;
  static inline float SOUND = 0.6f;
  static inline float LevelCompleteMusicValue = 0.0f;
  static inline int TotalStars = 0;
  static inline int TutorialState = 0;
  static inline bool isMusic = true;
  static inline bool isSound = true;
  static inline bool isControl_Arrow = true;
  static inline int Quality_Level = 1;  ///< 0, 1, 2 = engine quality levels 1, 3, 5
  static inline int SelectedVehicle = 0;
  static inline int CurrentVehicleinSelection = 0;
  static inline bool Upgrade_Level_Increment = true;
  static inline bool FirstTimeReward = true;
  static inline int AdsIncrement2000 = 0;
  static inline int AdsIncrement5000 = 0;
  static inline int AdsIncrement15000 = 0;
  static inline int AdsIncrement50000 = 0;
  static inline std::string LastDateAd1 = "";

  static constexpr std::size_t kLevelsMode01 = 110;
  static constexpr std::size_t kLevelsMode02 = 30;
  static constexpr std::size_t kStarsMode02 = 51;
  static constexpr std::size_t kEnvironments = 3;
  static constexpr std::size_t kVehicles = 10;
  static constexpr std::size_t kPrices = 12;
  static constexpr std::size_t kDailyRewards = 8;

  template <typename T, std::size_t N>
  static constexpr std::array<T, N> FirstThenRest(T first, T rest) {
    std::array<T, N> a{};
    a.fill(rest);
    a[0] = first;
    return a;
  }
  template <typename T, std::size_t N>
  static constexpr std::array<T, N> Filled(T value) {
    std::array<T, N> a{};
    a.fill(value);
    return a;
  }

  static inline std::array<int, kLevelsMode01> LevelsMode_01 =
      FirstThenRest<int, kLevelsMode01>(1, 0);
  static inline std::array<int, kLevelsMode02> LevelsMode_02 =
      FirstThenRest<int, kLevelsMode02>(1, 0);
  static constexpr std::array<float, kLevelsMode02> kInitialLevelsContainerPos_02 = {
      4267.3f, 4267.3f, 3752,  3370,  3078,  2826,  2421,  2102,  1846,  1522,
      1181,    819,     566,   254,   -36,   -397,  -690,  -1033, -1337, -1670,
      -1940,   -2260,   -2596, -2904, -3277, -3455, -3693, -4152, -4152, -4252};
  static inline std::array<float, kLevelsMode02> LevelsContainerPos_02 =
      kInitialLevelsContainerPos_02;  ///< not saved
  static inline std::array<int, kLevelsMode01> LevelsStar_01 = {};
  static inline std::array<int, kStarsMode02> LevelsStar_02 = {};
  static inline std::array<bool, kEnvironments> UnlockEnvironment =
      FirstThenRest<bool, kEnvironments>(true, false);
  static inline std::array<bool, kVehicles> VehicleUnlocked =
      FirstThenRest<bool, kVehicles>(true, false);
  // Index 8 really is 900000; 12 prices for 10 vehicles.
  static constexpr std::array<int, kPrices> kInitialVehiclePrice = {
      0, 2500, 8000, 15000, 20000, 30000, 40000, 70000, 900000, 100000, 120000, 150000};
  static inline std::array<int, kPrices> VehiclePrice = kInitialVehiclePrice;  ///< not saved

  using VehicleFloats = std::array<float, kVehicles>;
  using VehicleInts = std::array<int, kVehicles>;
  static constexpr VehicleFloats kInitialCar_SPEED = {0.4f,  0.45f, 0.5f,  0.52f, 0.55f,
                                                      0.57f, 0.57f, 0.58f, 0.58f, 0.59f};
  static constexpr VehicleFloats kInitialCar_ACCEL = {0.3f,  0.35f, 0.4f,  0.42f, 0.44f,
                                                      0.46f, 0.47f, 0.47f, 0.48f, 0.48f};
  static constexpr VehicleFloats kInitialCar_BRAKES = {0.2f,  0.25f, 0.3f,  0.32f, 0.34f,
                                                       0.36f, 0.35f, 0.37f, 0.38f, 0.38f};
  static constexpr VehicleFloats kInitialCar_NITRO = {0.44f, 0.48f, 0.52f, 0.58f, 0.55f,
                                                      0.59f, 0.58f, 0.58f, 0.62f, 0.64f};
  static constexpr VehicleFloats kInitialCar_HAND = {0.25f, 0.35f, 0.45f, 0.48f, 0.52f,
                                                     0.55f, 0.45f, 0.48f, 0.52f, 0.55f};
  static constexpr VehicleInts kInitialCar_SPEED_ORIGNAL = {100, 105, 110, 110, 110,
                                                            110, 110, 110, 115, 115};
  static constexpr VehicleInts kInitialCar_NITRO_ORIGNAL = {180, 185, 190, 195, 200,
                                                            205, 210, 210, 210, 210};
  static constexpr VehicleInts kInitialCar_BRAKES_ORIGNAL = {25000, 25000, 26000, 26000, 26000,
                                                             26000, 26000, 26000, 26000, 26000};
  static constexpr VehicleInts kInitialCar_ACCEL_ORIGNAL = {20000, 21000, 22000, 23000, 24000,
                                                            25000, 22000, 23000, 24000, 25000};
  static constexpr VehicleInts kInitialCar_HAND_ORIGNAL = {32, 32, 32, 33, 33, 34, 32, 33, 33, 34};

  static inline VehicleFloats Car_SPEED = kInitialCar_SPEED;
  static inline VehicleFloats Car_ACCEL = kInitialCar_ACCEL;
  static inline VehicleFloats Car_BRAKES = kInitialCar_BRAKES;
  static inline VehicleFloats Car_NITRO = kInitialCar_NITRO;
  static inline VehicleFloats Car_HAND = kInitialCar_HAND;
  static inline VehicleInts Car_SPEED_ORIGNAL = kInitialCar_SPEED_ORIGNAL;
  static inline VehicleInts Car_NITRO_ORIGNAL = kInitialCar_NITRO_ORIGNAL;
  static inline VehicleInts Car_BRAKES_ORIGNAL = kInitialCar_BRAKES_ORIGNAL;
  static inline VehicleInts Car_ACCEL_ORIGNAL = kInitialCar_ACCEL_ORIGNAL;
  static inline VehicleInts Car_HAND_ORIGNAL = kInitialCar_HAND_ORIGNAL;
  static inline VehicleInts Car_SPEED_LEVEL = Filled<int, kVehicles>(1);
  static inline VehicleInts Car_NITRO_LEVEL = Filled<int, kVehicles>(1);
  static inline VehicleInts Car_BRAKES_LEVEL = Filled<int, kVehicles>(1);
  static inline VehicleInts Car_ACCEL_LEVEL = Filled<int, kVehicles>(1);
  static inline VehicleInts Car_HAND_LEVEL = Filled<int, kVehicles>(1);
  static inline VehicleFloats SPEED_IMPOV_DECIMAL = {};
  static inline VehicleFloats ACCEL_IMPOV_DECIMAL = {};
  static inline VehicleFloats BRAKES_IMPOV_DECIMAL = {};
  static inline VehicleFloats NITRO_IMPOV_DECIMAL = {};
  static inline VehicleFloats HAND_IMPOV_DECIMAL = {};
  static constexpr std::array<int, kDailyRewards> kInitialDailyRewardArray = {
      1000, 1200, 1500, 1400, 1300, 1600, 1700, 2000};
  static inline std::array<int, kDailyRewards> DailyRewardArray = kInitialDailyRewardArray;

  /// Fills every saved field from the save store (a missing key keeps the field's value).
  static void Load();
  /// Writes every saved field into the save store and flushes it to the file.
  static void Save();

  template <std::size_t N>
  static void SaveArray(const std::array<int, N>& array, std::string_view tag);
  template <std::size_t N>
  static void SaveArray(const std::array<float, N>& array, std::string_view tag);
  template <std::size_t N>
  static void SaveArray(const std::array<bool, N>& array, std::string_view tag);
  template <std::size_t N>
  static void SaveArray(const std::array<std::string, N>& array, std::string_view tag);
  template <std::size_t N>
  static void LoadArray(std::array<int, N>& array, std::string_view tag);
  template <std::size_t N>
  static void LoadArray(std::array<float, N>& array, std::string_view tag);
  template <std::size_t N>
  static void LoadArray(std::array<bool, N>& array, std::string_view tag);
  template <std::size_t N>
  static void LoadArray(std::array<std::string, N>& array, std::string_view tag);

  /// Element key of an array: the tag followed by the index ("LevelsMode_01109").
  static std::string ElementKey(std::string_view tag, std::size_t index);

  /// Every field back to its first-run value (a fresh run; tests and tools).
  static void ResetToInitialValues();

  static constexpr int kSavedKeys = 547;

 private:
  // Calls fn(i, key) for each element key of an array, without building a string each time.
  template <typename Fn>
  static void ForEachElement(std::string_view tag, std::size_t n, Fn fn) {
    std::string key(tag);
    for (std::size_t i = 0; i < n; ++i) {
      char digits[24];
      auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
      key.resize(tag.size());
      key.append(digits, end);
      fn(i, std::string_view(key));
    }
  }
};

template <std::size_t N>
void DataCentre::SaveArray(const std::array<int, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    engine::SaveStore::SetInt(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::SaveArray(const std::array<float, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    engine::SaveStore::SetFloat(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::SaveArray(const std::array<bool, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    engine::SaveStore::SetBool(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::SaveArray(const std::array<std::string, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    engine::SaveStore::SetString(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::LoadArray(std::array<int, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    array[i] = engine::SaveStore::GetInt(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::LoadArray(std::array<float, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    array[i] = engine::SaveStore::GetFloat(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::LoadArray(std::array<bool, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    array[i] = engine::SaveStore::GetBool(key, array[i]);
  });
}
template <std::size_t N>
void DataCentre::LoadArray(std::array<std::string, N>& array, std::string_view tag) {
  ForEachElement(tag, N, [&](std::size_t i, std::string_view key) {
    array[i] = engine::SaveStore::GetString(key, array[i]);
  });
}
