#pragma once
// The one description of the progress record: every field of DataCentre with its name (the
// save key, and the name scripts use), where it lives, whether it is saved, and its first-run
// value. Load, Save, the fresh-run reset and the automation scripts all walk this table.

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace progress {

template <typename T>
struct ScalarField {
  T* field;
  T initial;
};

struct TextField {
  std::string* field;
  std::string_view initial;
};

/// An array field and its first-run values, always of the same length.
template <typename T>
struct ArrayField {
  std::span<T> field;
  std::span<const T> initial;
};

struct RecordField {
  using Ref = std::variant<ScalarField<int>, ScalarField<float>, ScalarField<bool>, TextField,
                           ArrayField<int>, ArrayField<float>, ArrayField<bool>>;
  std::string_view name;
  bool saved;
  Ref ref;
};

/// Every field, saved or not. The saved ones come in the order their keys enter the save
/// file on a first run.
std::span<const RecordField> RecordFields();

/// The field of that name, or null.
const RecordField* FindRecordField(std::string_view name);

}  // namespace progress
