/*
 * Defines the table that ties each field of the progress record to its key name, its first-run
 * value and whether it is saved. Small constexpr helpers build the first-run arrays and wrap each
 * field with its initial value in one variant type, so loading, saving and resetting can all walk
 * the same rows. The rows refer to the live fields rather than copying them. Everything is built
 * at compile time, where the number of saved keys is also checked against the record's declared
 * count.
 */
#include "progress/data_centre_fields.h"

#include <array>
#include <cstddef>

#include "progress/data_centre.h"

namespace progress {
namespace {

using D = DataCentre;

// The length can't be deduced from the arguments, so callers spell out both template parameters. N
// must be at least 1, since element 0 is written.
template <typename T, std::size_t N>
constexpr std::array<T, N> FirstThenRest(T first, T rest) {
  std::array<T, N> a{};
  a.fill(rest);
  a[0] = first;
  return a;
}
template <typename T, std::size_t N>
constexpr std::array<T, N> Filled(T value) {
  std::array<T, N> a{};
  a.fill(value);
  return a;
}

constexpr auto kLevelsMode_01 = FirstThenRest<int, D::kLevelsMode01>(1, 0);
constexpr auto kLevelsMode_02 = FirstThenRest<int, D::kLevelsMode02>(1, 0);
// Not saved, so a reset is what fills the live array from here. Keep all 30 values: a shorter list
// still compiles and leaves zeros at the end.
constexpr std::array<float, D::kLevelsMode02> kLevelsContainerPos_02 = {
    4267.3f, 4267.3f, 3752,  3370,  3078,  2826,  2421,  2102,  1846,  1522,
    1181,    819,     566,   254,   -36,   -397,  -690,  -1033, -1337, -1670,
    -1940,   -2260,   -2596, -2904, -3277, -3455, -3693, -4152, -4152, -4252};
constexpr auto kLevelsStar_01 = Filled<int, D::kLevelsMode01>(0);
// Has 51 entries against the 30 of kLevelsMode_02, so an index or loop bound for one doesn't fit
// the other.
constexpr auto kLevelsStar_02 = Filled<int, D::kStarsMode02>(0);
constexpr auto kUnlockEnvironment = FirstThenRest<bool, D::kEnvironments>(true, false);
constexpr auto kVehicleUnlocked = FirstThenRest<bool, D::kVehicles>(true, false);
// Index 8 really is 900000; 12 prices for 10 vehicles.
constexpr std::array<int, D::kPrices> kVehiclePrice = {
    0, 2500, 8000, 15000, 20000, 30000, 40000, 70000, 900000, 100000, 120000, 150000};
// The vehicle tables from here on belong to saved fields. A changed number reaches a player only
// where the store has no key for that element, because Load() prefers the stored value; the prices
// above are not saved and change for everyone.
constexpr D::VehicleFloats kCar_SPEED = {0.4f,  0.45f, 0.5f,  0.52f, 0.55f,
                                         0.57f, 0.57f, 0.58f, 0.58f, 0.59f};
constexpr D::VehicleFloats kCar_ACCEL = {0.3f,  0.35f, 0.4f,  0.42f, 0.44f,
                                         0.46f, 0.47f, 0.47f, 0.48f, 0.48f};
constexpr D::VehicleFloats kCar_BRAKES = {0.2f,  0.25f, 0.3f,  0.32f, 0.34f,
                                          0.36f, 0.35f, 0.37f, 0.38f, 0.38f};
constexpr D::VehicleFloats kCar_NITRO = {0.44f, 0.48f, 0.52f, 0.58f, 0.55f,
                                         0.59f, 0.58f, 0.58f, 0.62f, 0.64f};
constexpr D::VehicleFloats kCar_HAND = {0.25f, 0.35f, 0.45f, 0.48f, 0.52f,
                                        0.55f, 0.45f, 0.48f, 0.52f, 0.55f};
constexpr D::VehicleInts kCar_SPEED_ORIGNAL = {100, 105, 110, 110, 110, 110, 110, 110, 115, 115};
constexpr D::VehicleInts kCar_NITRO_ORIGNAL = {180, 185, 190, 195, 200, 205, 210, 210, 210, 210};
constexpr D::VehicleInts kCar_BRAKES_ORIGNAL = {25000, 25000, 26000, 26000, 26000,
                                                26000, 26000, 26000, 26000, 26000};
// The index is the vehicle, and the values are not sorted: they climb to 25000 at index 5, then
// start again from 22000 at index 6.
constexpr D::VehicleInts kCar_ACCEL_ORIGNAL = {20000, 21000, 22000, 23000, 24000,
                                               25000, 22000, 23000, 24000, 25000};
constexpr D::VehicleInts kCar_HAND_ORIGNAL = {32, 32, 32, 33, 33, 34, 32, 33, 33, 34};
// Shared by the five level rows, as kNoIncrease is by the five decimal rows. A reset copies the
// values, so the live arrays stay independent, but an edit here changes all five starting values.
constexpr auto kLevelOne = Filled<int, D::kVehicles>(1);
constexpr auto kNoIncrease = Filled<float, D::kVehicles>(0.0f);
constexpr std::array<int, D::kDailyRewards> kDailyRewardArray = {1000, 1200, 1500, 1400,
                                                                 1300, 1600, 1700, 2000};

// Load() and Save() skip rows marked kNotSaved, while a reset still fills them. Switching a row's
// mark also changes the saved key count asserted below.
constexpr bool kSaved = true;
constexpr bool kNotSaved = false;

// T is deduced from both arguments and they must agree: a float field needs 0.0f, as a plain 0
// would not compile.
template <typename T>
constexpr RecordField::Ref Scalar(T* field, T initial) {
  return ScalarField<T>{field, initial};
}
// Scalar can't take a string field with a literal, since T would be deduced as two different
// types.
constexpr RecordField::Ref Text(std::string* field, std::string_view initial) {
  return TextField{field, initial};
}
// Taking both as arrays of one length makes a first-run table of the wrong length a
// compile error.
template <typename T, std::size_t N>
constexpr RecordField::Ref Array(std::array<T, N>& field, const std::array<T, N>& initial) {
  // The first span lets loads and resets write straight into the record. The second needs an array
  // with static storage, such as the constants above; a temporary could not go into a constexpr
  // table.
  return ArrayField<T>{std::span<T>(field), std::span<const T>(initial)};
}

// The order of the saved fields is the key order of every save file written so far.
constexpr RecordField kFields[] = {
    {"CurrentLevel", kSaved, Scalar(&D::CurrentLevel, 0)},
    {"EnvID", kNotSaved, Scalar(&D::EnvID, 0)},
    {"garage_btn", kNotSaved, Scalar(&D::garage_btn, false)},
    {"backButtonDisable", kNotSaved, Scalar(&D::backButtonDisable, false)},
    {"Coins", kSaved, Scalar(&D::Coins, 0)},
    {"Score", kSaved, Scalar(&D::Score, 0)},
    {"Stars", kSaved, Scalar(&D::Stars, 0)},
    {"isRateus", kSaved, Scalar(&D::isRateus, true)},
    {"ContainerPos1", kSaved, Scalar(&D::ContainerPos1, -1942.0f)},
    {"ContainerPos2", kSaved, Scalar(&D::ContainerPos2, 4267.3f)},
    {"MUSIC", kSaved, Scalar(&D::MUSIC, 0.6f)},
    {"SOUND", kSaved, Scalar(&D::SOUND, 0.6f)},
    {"LevelCompleteMusicValue", kSaved, Scalar(&D::LevelCompleteMusicValue, 0.0f)},
    {"TotalStars", kSaved, Scalar(&D::TotalStars, 0)},
    {"TutorialState", kSaved, Scalar(&D::TutorialState, 0)},
    {"isMusic", kSaved, Scalar(&D::isMusic, true)},
    {"isSound", kSaved, Scalar(&D::isSound, true)},
    {"isControl_Arrow", kSaved, Scalar(&D::isControl_Arrow, true)},
    {"Quality_Level", kSaved, Scalar(&D::Quality_Level, 1)},
    {"SelectedVehicle", kSaved, Scalar(&D::SelectedVehicle, 0)},
    {"CurrentVehicleinSelection", kSaved, Scalar(&D::CurrentVehicleinSelection, 0)},
    {"Upgrade_Level_Increment", kSaved, Scalar(&D::Upgrade_Level_Increment, true)},
    {"FirstTimeReward", kSaved, Scalar(&D::FirstTimeReward, true)},
    {"AdsIncrement2000", kSaved, Scalar(&D::AdsIncrement2000, 0)},
    {"AdsIncrement5000", kSaved, Scalar(&D::AdsIncrement5000, 0)},
    {"AdsIncrement15000", kSaved, Scalar(&D::AdsIncrement15000, 0)},
    {"AdsIncrement50000", kSaved, Scalar(&D::AdsIncrement50000, 0)},
    {"LastDateAd1", kSaved, Text(&D::LastDateAd1, "")},
    {"LevelsMode_01", kSaved, Array(D::LevelsMode_01, kLevelsMode_01)},
    {"LevelsMode_02", kSaved, Array(D::LevelsMode_02, kLevelsMode_02)},
    {"LevelsContainerPos_02", kNotSaved, Array(D::LevelsContainerPos_02, kLevelsContainerPos_02)},
    {"LevelsStar_01", kSaved, Array(D::LevelsStar_01, kLevelsStar_01)},
    {"LevelsStar_02", kSaved, Array(D::LevelsStar_02, kLevelsStar_02)},
    {"UnlockEnvironment", kSaved, Array(D::UnlockEnvironment, kUnlockEnvironment)},
    {"VehicleUnlocked", kSaved, Array(D::VehicleUnlocked, kVehicleUnlocked)},
    {"VehiclePrice", kNotSaved, Array(D::VehiclePrice, kVehiclePrice)},
    {"Car_SPEED", kSaved, Array(D::Car_SPEED, kCar_SPEED)},
    {"Car_ACCEL", kSaved, Array(D::Car_ACCEL, kCar_ACCEL)},
    {"Car_BRAKES", kSaved, Array(D::Car_BRAKES, kCar_BRAKES)},
    {"Car_NITRO", kSaved, Array(D::Car_NITRO, kCar_NITRO)},
    {"Car_HAND", kSaved, Array(D::Car_HAND, kCar_HAND)},
    {"Car_SPEED_ORIGNAL", kSaved, Array(D::Car_SPEED_ORIGNAL, kCar_SPEED_ORIGNAL)},
    {"Car_NITRO_ORIGNAL", kSaved, Array(D::Car_NITRO_ORIGNAL, kCar_NITRO_ORIGNAL)},
    {"Car_BRAKES_ORIGNAL", kSaved, Array(D::Car_BRAKES_ORIGNAL, kCar_BRAKES_ORIGNAL)},
    {"Car_ACCEL_ORIGNAL", kSaved, Array(D::Car_ACCEL_ORIGNAL, kCar_ACCEL_ORIGNAL)},
    {"Car_HAND_ORIGNAL", kSaved, Array(D::Car_HAND_ORIGNAL, kCar_HAND_ORIGNAL)},
    {"Car_SPEED_LEVEL", kSaved, Array(D::Car_SPEED_LEVEL, kLevelOne)},
    {"Car_NITRO_LEVEL", kSaved, Array(D::Car_NITRO_LEVEL, kLevelOne)},
    {"Car_BRAKES_LEVEL", kSaved, Array(D::Car_BRAKES_LEVEL, kLevelOne)},
    {"Car_ACCEL_LEVEL", kSaved, Array(D::Car_ACCEL_LEVEL, kLevelOne)},
    {"Car_HAND_LEVEL", kSaved, Array(D::Car_HAND_LEVEL, kLevelOne)},
    {"SPEED_IMPOV_DECIMAL", kSaved, Array(D::SPEED_IMPOV_DECIMAL, kNoIncrease)},
    {"ACCEL_IMPOV_DECIMAL", kSaved, Array(D::ACCEL_IMPOV_DECIMAL, kNoIncrease)},
    {"BRAKES_IMPOV_DECIMAL", kSaved, Array(D::BRAKES_IMPOV_DECIMAL, kNoIncrease)},
    {"NITRO_IMPOV_DECIMAL", kSaved, Array(D::NITRO_IMPOV_DECIMAL, kNoIncrease)},
    {"HAND_IMPOV_DECIMAL", kSaved, Array(D::HAND_IMPOV_DECIMAL, kNoIncrease)},
    {"DailyRewardArray", kSaved, Array(D::DailyRewardArray, kDailyRewardArray)},
};

constexpr int SavedKeyCount() {
  int keys = 0;
  for (const RecordField& f : kFields) {
    if (!f.saved) continue;
    keys += std::visit(
        [](const auto& r) -> int {
          // True for array rows, whose field is a span. Scalar and text rows hold a pointer, which
          // has no size() member, so a string counts as one key whatever its length.
          if constexpr (requires { r.field.size(); }) {
            return static_cast<int>(r.field.size());
          } else {
            return 1;
          }
        },
        f.ref);
  }
  return keys;
}
// The sum is 25 single values, 314 level, star and unlock entries, 200 for the twenty saved Car_
// and DECIMAL arrays of 10, and 8 daily rewards: 547. Adding or resizing a saved field means
// updating kSavedKeys too.
static_assert(SavedKeyCount() == DataCentre::kSavedKeys);

}  // namespace

std::span<const RecordField> RecordFields() { return kFields; }

// Matches the whole field name, case included. An element key such as "LevelsMode_010" is not a
// row name and gives null, so callers must check the result.
const RecordField* FindRecordField(std::string_view name) {
  for (const RecordField& f : kFields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace progress
