#pragma once
// The player's progress and settings: one static record for the whole run, filled from the
// save store by Load() and written back by Save(). Every screen reads and writes the fields
// directly and calls Save() right after a change.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class DataCentre {
 public:
  DataCentre() = delete;

  // First-run values, key names and which fields are saved: the table in
  // data_centre_fields.cpp. The record holds those values from the program's start.
  static inline int CurrentLevel;
  static inline int EnvID;  ///< 1 level mode 1, 2 level mode 2, 3 free roam
  static inline bool garage_btn;
  static inline bool backButtonDisable;
  static inline int Coins;
  static inline int Score;
  static inline int Stars;
  static inline bool isRateus;
  static inline float ContainerPos1;
  static inline float ContainerPos2;
  static inline float MUSIC;
  static inline float SOUND;
  static inline float LevelCompleteMusicValue;
  static inline int TotalStars;
  static inline int TutorialState;
  static inline bool isMusic;
  static inline bool isSound;
  static inline bool isControl_Arrow;
  static inline int Quality_Level;  ///< 0, 1, 2 = engine quality levels 1, 3, 5
  static inline int SelectedVehicle;
  static inline int CurrentVehicleinSelection;
  static inline bool Upgrade_Level_Increment;
  static inline bool FirstTimeReward;
  static inline int AdsIncrement2000;
  static inline int AdsIncrement5000;
  static inline int AdsIncrement15000;
  static inline int AdsIncrement50000;
  static inline std::string LastDateAd1;

  static constexpr std::size_t kLevelsMode01 = 110;
  static constexpr std::size_t kLevelsMode02 = 30;
  static constexpr std::size_t kStarsMode02 = 51;
  static constexpr std::size_t kEnvironments = 3;
  static constexpr std::size_t kVehicles = 10;
  static constexpr std::size_t kPrices = 12;
  static constexpr std::size_t kDailyRewards = 8;

  using VehicleFloats = std::array<float, kVehicles>;
  using VehicleInts = std::array<int, kVehicles>;

  static inline std::array<int, kLevelsMode01> LevelsMode_01;
  static inline std::array<int, kLevelsMode02> LevelsMode_02;
  static inline std::array<float, kLevelsMode02> LevelsContainerPos_02;
  static inline std::array<int, kLevelsMode01> LevelsStar_01;
  static inline std::array<int, kStarsMode02> LevelsStar_02;
  static inline std::array<bool, kEnvironments> UnlockEnvironment;
  static inline std::array<bool, kVehicles> VehicleUnlocked;
  static inline std::array<int, kPrices> VehiclePrice;  ///< 12 prices for 10 vehicles
  static inline VehicleFloats Car_SPEED;
  static inline VehicleFloats Car_ACCEL;
  static inline VehicleFloats Car_BRAKES;
  static inline VehicleFloats Car_NITRO;
  static inline VehicleFloats Car_HAND;
  static inline VehicleInts Car_SPEED_ORIGNAL;
  static inline VehicleInts Car_NITRO_ORIGNAL;
  static inline VehicleInts Car_BRAKES_ORIGNAL;
  static inline VehicleInts Car_ACCEL_ORIGNAL;
  static inline VehicleInts Car_HAND_ORIGNAL;
  static inline VehicleInts Car_SPEED_LEVEL;
  static inline VehicleInts Car_NITRO_LEVEL;
  static inline VehicleInts Car_BRAKES_LEVEL;
  static inline VehicleInts Car_ACCEL_LEVEL;
  static inline VehicleInts Car_HAND_LEVEL;
  static inline VehicleFloats SPEED_IMPOV_DECIMAL;
  static inline VehicleFloats ACCEL_IMPOV_DECIMAL;
  static inline VehicleFloats BRAKES_IMPOV_DECIMAL;
  static inline VehicleFloats NITRO_IMPOV_DECIMAL;
  static inline VehicleFloats HAND_IMPOV_DECIMAL;
  static inline std::array<int, kDailyRewards> DailyRewardArray;

  /// Fills every saved field from the save store (a missing key keeps the field's value).
  static void Load();
  /// Writes every saved field into the save store and flushes it to the file; while a
  /// SaveBatch lives, only notes that a save is due.
  static void Save();
  /// Adds `amount` to a total (coins, score, stars), held within what an int holds instead of
  /// wrapping round: a total at its largest stays there.
  static void AddTo(int& total, long long amount);

  /// Makes the saves of a sequence of changes one write, made when the batch ends (or the
  /// outermost of nested batches): a run killed part-way through leaves the file as it was
  /// before the sequence or after it, never in between.
  class SaveBatch {
   public:
    SaveBatch() { ++batchDepth_; }
    ~SaveBatch() { End(); }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    /// Ends the batch now, saving once if a save was asked for (the destructor does too).
    void End();

   private:
    bool ended_ = false;
  };

  static void SaveArray(std::span<const int> array, std::string_view tag);
  static void SaveArray(std::span<const float> array, std::string_view tag);
  static void SaveArray(std::span<const bool> array, std::string_view tag);
  static void SaveArray(std::span<const std::string> array, std::string_view tag);
  static void LoadArray(std::span<int> array, std::string_view tag);
  static void LoadArray(std::span<float> array, std::string_view tag);
  static void LoadArray(std::span<bool> array, std::string_view tag);
  static void LoadArray(std::span<std::string> array, std::string_view tag);

  /// Element key of an array: the tag followed by the index ("LevelsMode_01109").
  static std::string ElementKey(std::string_view tag, std::size_t index);

  /// Every field back to its first-run value (a fresh run).
  static void ResetToInitialValues();

  static constexpr int kSavedKeys = 547;

 private:
  static inline int batchDepth_ = 0;
  static inline bool batchSaveDue_ = false;
};
