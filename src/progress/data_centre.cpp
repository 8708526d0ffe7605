/*
 * Moves the progress record between its static fields and the save store by walking one field
 * table and visiting each row with a function object that loads, saves or resets it. Static
 * initialisation puts in the first-run values, Load() replaces those the store has keys for, and
 * Save() writes the saved rows and flushes. Save batches share a depth counter and a due flag,
 * which hold writes back until the outermost batch ends.
 */
#include "progress/data_centre.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <variant>

#include "platform/save_store.h"
#include "progress/data_centre_fields.h"

using engine::SaveStore;

namespace {

using namespace progress;

// Calls fn(i, key) for each element key of an array, without building a string each time.
template <typename Fn>
void ForEachElement(std::string_view tag, std::size_t n, Fn fn) {
  // One buffer serves the whole array. Cutting it back to the tag drops the previous digits: after
  // "LevelsMode_019" for index 9 comes "LevelsMode_0110" for index 10. The view given to fn
  // changes with the next element, so fn must not keep it.
  std::string key(tag);
  for (std::size_t i = 0; i < n; ++i) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    key.resize(tag.size());
    key.append(digits, end);
    fn(i, std::string_view(key));
  }
}

struct LoadField {
  std::string_view key;
  void operator()(const ScalarField<int>& f) const { *f.field = SaveStore::GetInt(key, *f.field); }
  void operator()(const ScalarField<float>& f) const {
    *f.field = SaveStore::GetFloat(key, *f.field);
  }
  void operator()(const ScalarField<bool>& f) const {
    *f.field = SaveStore::GetBool(key, *f.field);
  }
  void operator()(const TextField& f) const { *f.field = SaveStore::GetString(key, *f.field); }
  template <typename T>
  void operator()(const ArrayField<T>& f) const {
    DataCentre::LoadArray(f.field, key);
  }
};

struct SaveField {
  std::string_view key;
  void operator()(const ScalarField<int>& f) const { SaveStore::SetInt(key, *f.field); }
  void operator()(const ScalarField<float>& f) const { SaveStore::SetFloat(key, *f.field); }
  void operator()(const ScalarField<bool>& f) const { SaveStore::SetBool(key, *f.field); }
  void operator()(const TextField& f) const { SaveStore::SetString(key, *f.field); }
  template <typename T>
  void operator()(const ArrayField<T>& f) const {
    DataCentre::SaveArray(std::span<const T>(f.field), key);
  }
};

struct ResetField {
  template <typename T>
  void operator()(const ScalarField<T>& f) const {
    *f.field = f.initial;
  }
  void operator()(const TextField& f) const { f.field->assign(f.initial); }
  template <typename T>
  void operator()(const ArrayField<T>& f) const {
    std::copy(f.initial.begin(), f.initial.end(), f.field.begin());
  }
};

// The record holds its first-run values before anything reads it.
struct FreshAtStart {
  // Works before main() because the field table is a compile-time constant and needs no start-up
  // code of its own.
  FreshAtStart() { DataCentre::ResetToInitialValues(); }
} freshAtStart;

}  // namespace

void DataCentre::Load() {
  for (const RecordField& f : RecordFields())
    if (f.saved) std::visit(LoadField{f.name}, f.ref);
}

void DataCentre::AddTo(int& total, long long amount) {
  // Summing in long long lets the clamp see the true result: 2147483000 plus 1000 is held at
  // 2147483647. Zero is no floor, so 100 minus 250 gives -150.
  const long long sum = static_cast<long long>(total) + amount;
  total = static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void DataCentre::Save() {
  if (batchDepth_ > 0) {
    batchSaveDue_ = true;
    return;
  }
  for (const RecordField& f : RecordFields())
    if (f.saved) std::visit(SaveField{f.name}, f.ref);
  SaveStore::Flush();
}

void DataCentre::SaveBatch::End() {
  // End() followed by the destructor must lower the depth once; a second decrement would lift an
  // enclosing batch's hold.
  if (ended_) return;
  ended_ = true;
  // With two nested batches the inner end takes the depth from 2 to 1 and leaves the due flag for
  // the outer one, which reaches 0 and saves.
  if (--batchDepth_ > 0 || !batchSaveDue_) return;
  batchSaveDue_ = false;
  Save();
}

void DataCentre::ResetToInitialValues() {
  // Covers unsaved rows too, unlike Load() and Save(): the table is where their starting values
  // come from.
  for (const RecordField& f : RecordFields()) std::visit(ResetField{}, f.ref);
}

void DataCentre::SaveArray(std::span<const int> array, std::string_view tag) {
  ForEachElement(tag, array.size(),
                 [&](std::size_t i, std::string_view key) { SaveStore::SetInt(key, array[i]); });
}
void DataCentre::SaveArray(std::span<const float> array, std::string_view tag) {
  ForEachElement(tag, array.size(),
                 [&](std::size_t i, std::string_view key) { SaveStore::SetFloat(key, array[i]); });
}
void DataCentre::SaveArray(std::span<const bool> array, std::string_view tag) {
  ForEachElement(tag, array.size(),
                 [&](std::size_t i, std::string_view key) { SaveStore::SetBool(key, array[i]); });
}
void DataCentre::SaveArray(std::span<const std::string> array, std::string_view tag) {
  ForEachElement(tag, array.size(),
                 [&](std::size_t i, std::string_view key) { SaveStore::SetString(key, array[i]); });
}
void DataCentre::LoadArray(std::span<int> array, std::string_view tag) {
  ForEachElement(tag, array.size(), [&](std::size_t i, std::string_view key) {
    array[i] = SaveStore::GetInt(key, array[i]);
  });
}
void DataCentre::LoadArray(std::span<float> array, std::string_view tag) {
  ForEachElement(tag, array.size(), [&](std::size_t i, std::string_view key) {
    array[i] = SaveStore::GetFloat(key, array[i]);
  });
}
void DataCentre::LoadArray(std::span<bool> array, std::string_view tag) {
  ForEachElement(tag, array.size(), [&](std::size_t i, std::string_view key) {
    array[i] = SaveStore::GetBool(key, array[i]);
  });
}
void DataCentre::LoadArray(std::span<std::string> array, std::string_view tag) {
  ForEachElement(tag, array.size(), [&](std::size_t i, std::string_view key) {
    array[i] = SaveStore::GetString(key, array[i]);
  });
}

// Must spell keys exactly as ForEachElement does, or a lookup by this key misses the stored
// element.
std::string DataCentre::ElementKey(std::string_view tag, std::size_t index) {
  return std::string(tag) + std::to_string(index);
}
