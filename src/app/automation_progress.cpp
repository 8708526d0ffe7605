// Script commands and conditions of the progress store, the menu stack and the sound player:
// `set`, `progress save|load`, `DataCentre.FIELD OP VALUE`, `prefs.KEY OP VALUE`,
// `top == CLASS`, `saved "…"` and `sound "NAME" played`.

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <variant>

#include "app/automation/runner.h"
#include "audio/audio_manager.h"
#include "menu/menu_manager.h"
#include "platform/audio.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "progress/data_centre_fields.h"

namespace automation {
namespace {

using Args = std::vector<Token>;
using FieldRef = std::variant<int*, float*, bool*, std::string*>;

// Both prefixes include the dot, so cutting by their size leaves the bare field or key.
constexpr std::string_view kRecordPrefix = "DataCentre.";
constexpr std::string_view kPrefsPrefix = "prefs.";

// "Coins" or "LevelsStar_01[3]" to the field or element; the index is checked against the
// array's length.
std::optional<FieldRef> ResolveField(std::string_view path, std::string& error) {
  std::string_view name = path;
  std::optional<size_t> index;
  // Finding a bracket proves that the path is not empty, which `path.back()` needs.
  if (size_t open = path.find('['); open != std::string_view::npos) {
    if (path.back() != ']') {
      error = "write an element as NAME[INDEX]";
      return std::nullopt;
    }
    name = path.substr(0, open);
    // For `LevelsStar_01[3]` the bracket is at 13 and the size is 16, so one character is taken
    // from position 14. `NAME[]` gives an empty view, refused below.
    std::string_view digits = path.substr(open + 1, path.size() - open - 2);
    size_t i = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    // from_chars stops at the first character it can't use, so the end pointer must be compared
    // too, or `3x` would pass as 3. A minus sign is refused because the type is unsigned, and an
    // overflow sets `ec`.
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || digits.empty()) {
      error = "the index of `" + std::string(path) + "` is not a number";
      return std::nullopt;
    }
    index = i;
  }
  const progress::RecordField* f = progress::FindRecordField(name);
  if (!f) {
    error = "DataCentre has no field `" + std::string(name) + "`";
    return std::nullopt;
  }
  // Array fields are told from single ones by whether `field` has a size(); single fields hold a
  // pointer, which has none. The result points at the field itself, and steps and conditions keep
  // that pointer from compile time until they run, so the storage must stay where it is.
  return std::visit(
      [&](const auto& r) -> std::optional<FieldRef> {
        if constexpr (requires { r.field.size(); }) {
          if (!index) {
            error = "`" + std::string(name) + "` is an array: give an index";
            return std::nullopt;
          }
          // Valid indexes run from 0 to size - 1: with 10 elements, 9 is the last one accepted.
          if (*index >= r.field.size()) {
            error = "`" + std::string(path) + "` is past the end (" +
                    std::to_string(r.field.size()) + " elements)";
            return std::nullopt;
          }
          return FieldRef(&r.field[*index]);
        } else {
          if (index) {
            error = "`" + std::string(name) + "` is not an array";
            return std::nullopt;
          }
          return FieldRef(r.field);
        }
      },
      f->ref);
}

// Case is ignored, so `True` and `true` both work. The length is compared first because the view
// need not end in a null, and because `trueish` would otherwise match on its first four letters.
std::optional<bool> ParseBoolWord(std::string_view text) {
  if (text.size() == 4 && strncasecmp(text.data(), "true", 4) == 0) return true;
  if (text.size() == 5 && strncasecmp(text.data(), "false", 5) == 0) return false;
  return std::nullopt;
}

// The whole text must be one int: `1.5`, `12a`, `+5`, empty text and values outside the int range
// give nullopt. SetPrefsStep relies on this to tell integers from other numbers.
std::optional<int> ParseIntStrict(std::string_view text) {
  int v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || text.empty())
    return std::nullopt;
  return v;
}

// A step that stores `value` into the field; syntax errors are reported at compile time.
Step SetFieldStep(FieldRef field, const Token& value, std::string& error) {
  // The field's type decides which form of value is accepted, and the value is parsed here once.
  // The returned step only stores it, so running it cannot fail on syntax.
  if (auto* p = std::get_if<int*>(&field)) {
    auto v = value.quoted ? std::nullopt : ParseIntStrict(value.text);
    // The comma expression sets `error` first and then returns an empty Step, the sign of a
    // compile failure.
    if (!v) return error = "the field takes an integer", Step{};
    return [p = *p, v = *v] {
      *p = v;
      return StepResult::Done();
    };
  }
  if (auto* p = std::get_if<float*>(&field)) {
    float v = 0;
    if (value.quoted || !engine::SaveStore::ParseFloat(value.text, v)) {
      return error = "the field takes a number", Step{};
    }
    return [p = *p, v] {
      *p = v;
      return StepResult::Done();
    };
  }
  if (auto* p = std::get_if<bool*>(&field)) {
    auto v = value.quoted ? std::nullopt : ParseBoolWord(value.text);
    if (!v) return error = "the field takes True or False", Step{};
    return [p = *p, v = *v] {
      *p = v;
      return StepResult::Done();
    };
  }
  // The three other types have returned by now, so the field is text and the std::get below cannot
  // throw. Requiring quotes keeps a bare number or word from being stored as text.
  if (!value.quoted) return error = "the field takes text in double quotes", Step{};
  return [p = std::get<std::string*>(field), v = value.text] {
    *p = v;
    return StepResult::Done();
  };
}

// A setting has no declared type, so the way the value is written picks it: `5` is stored as an
// int, `1.5` as a float and `"5"` as a string. The numeric conditions in ParsePrefs later read the
// key by its stored type.
Step SetPrefsStep(std::string key, const Token& value, std::string& error) {
  if (value.quoted) {
    return [key, v = value.text] {
      engine::PrefsStore::SetString(key, v);
      return StepResult::Done();
    };
  }
  // Integers must be tried before floats, since a whole number can also be read as a float and
  // would then be stored with the wrong type. A number too large for int falls through to the
  // float attempt.
  if (auto i = ParseIntStrict(value.text)) {
    return [key, v = *i] {
      engine::PrefsStore::SetInt(key, v);
      return StepResult::Done();
    };
  }
  float f = 0;
  if (engine::SaveStore::ParseFloat(value.text, f)) {
    return [key, f] {
      engine::PrefsStore::SetFloat(key, f);
      return StepResult::Done();
    };
  }
  error = "a setting takes an integer, a number or text in double quotes";
  return {};
}

void AddCommands(Runner& r) {
  // `a` holds what follows the command word, so `a[0]` is the target and `a[1]` the value. The
  // conditions below differ: their first token is the leading word itself.
  r.AddCommand("set", [](Runner&, const Args& a, std::string& error) -> Step {
    if (a.size() != 2 || a[0].quoted) {
      error = "write `set DataCentre.FIELD VALUE` or `set prefs.KEY VALUE`";
      return {};
    }
    std::string_view target = a[0].text;
    if (target.starts_with(kRecordPrefix)) {
      auto field = ResolveField(target.substr(kRecordPrefix.size()), error);
      if (!field) return {};
      return SetFieldStep(*field, a[1], error);
    }
    // The size test refuses a bare `prefs.`, which would otherwise write to an empty key.
    if (target.starts_with(kPrefsPrefix) && target.size() > kPrefsPrefix.size()) {
      return SetPrefsStep(std::string(target.substr(kPrefsPrefix.size())), a[1], error);
    }
    error = "`set` takes DataCentre.FIELD or prefs.KEY";
    return {};
  });
  // `set` changes the fields in memory; a script that wants `saved` to see them in the file needs
  // `progress save` in between.
  r.AddCommand("progress", [](Runner&, const Args& a, std::string& error) -> Step {
    if (a.size() == 1 && a[0].text == "save") {
      return [] {
        DataCentre::Save();
        return StepResult::Done();
      };
    }
    if (a.size() == 1 && a[0].text == "load") {
      return [] {
        DataCentre::Load();
        return StepResult::Done();
      };
    }
    error = "write `progress save` or `progress load`";
    return {};
  });
}

// Gives the current value for a verdict's message. Booleans use the spelling that `set` accepts,
// and text is quoted so that empty text stays visible.
std::string FieldText(const FieldRef& field) {
  struct Visitor {
    std::string operator()(int* p) const { return std::to_string(*p); }
    std::string operator()(float* p) const { return engine::SaveStore::FormatFloat(*p); }
    std::string operator()(bool* p) const { return *p ? "True" : "False"; }
    std::string operator()(std::string* p) const { return "\"" + *p + "\""; }
  };
  return std::visit(Visitor{}, field);
}

// Anything other than `==` is treated as `!=`, so callers must refuse the ordering operators
// beforehand, as ParseRecord and ParsePrefs do.
bool CompareTexts(std::string_view a, std::string_view op, std::string_view b) {
  return op == "==" ? a == b : a != b;
}

// The condition parsers here share one contract: nullopt passes the line on as not theirs, while
// an empty Condition with `error` set claims the line and reports it as malformed.
std::optional<Condition> ParseRecord(Runner&, const Args& w, std::string& error) {
  if (w.front().quoted || !w.front().text.starts_with(kRecordPrefix)) return std::nullopt;
  if (w.size() != 3 || !IsComparison(w[1].text)) {
    error = "write `DataCentre.FIELD OP VALUE`";
    return Condition{};
  }
  // A copy of its own, because the field name is cut from it as a view and the conditions below
  // keep it for their messages.
  std::string path = w[0].text;
  auto field = ResolveField(std::string_view(path).substr(kRecordPrefix.size()), error);
  if (!field) return Condition{};
  std::string op = w[1].text;
  if (std::holds_alternative<std::string*>(*field)) {
    if (!w[2].quoted || (op != "==" && op != "!=")) {
      error = "compare a text field with == or != and text in double quotes";
      return Condition{};
    }
    return Condition([p = std::get<std::string*>(*field), op, want = w[2].text, path] {
      return Verdict{CompareTexts(*p, op, want), path + " is \"" + *p + "\""};
    });
  }
  std::optional<double> want = w[2].quoted ? std::nullopt : ParseNumber(w[2].text);
  if (!want) {
    error = "compare with a number, True or False";
    return Condition{};
  }
  // The pointer is followed each time the condition is checked, so it sees changes made by earlier
  // steps or by the game. Booleans are compared as 1 and 0.
  return Condition([f = *field, op, want = *want, path] {
    double now = std::visit(
        [](auto* p) -> double {
          // Text fields were handled above, so this branch is not reached; it is there because
          // std::visit must compile for every type in the variant, and a string has no cast to
          // double.
          if constexpr (std::is_same_v<decltype(p), std::string*>) {
            return 0;
          } else {
            return static_cast<double>(*p);
          }
        },
        f);
    return Verdict{CompareNumbers(now, op, want), path + " is " + FieldText(f)};
  });
}

std::optional<Condition> ParsePrefs(Runner&, const Args& w, std::string& error) {
  if (w.front().quoted || !w.front().text.starts_with(kPrefsPrefix)) return std::nullopt;
  if (w.size() != 3 || !IsComparison(w[1].text) || w[0].text.size() == kPrefsPrefix.size()) {
    error = "write `prefs.KEY OP VALUE`";
    return Condition{};
  }
  std::string key = w[0].text.substr(kPrefsPrefix.size());
  std::string op = w[1].text;
  using engine::PrefsStore;
  // The script's value selects the comparison: quoted text compares as strings, a bare number
  // compares by the key's stored type.
  if (w[2].quoted) {
    if (op != "==" && op != "!=") {
      error = "compare a text setting with == or !=";
      return Condition{};
    }
    return Condition([key, op, want = w[2].text] {
      std::string now = PrefsStore::GetString(key);
      return Verdict{CompareTexts(now, op, want), "prefs." + key + " is \"" + now + "\""};
    });
  }
  std::optional<double> want = ParseNumber(w[2].text);
  if (!want) {
    error = "compare with a number or text in double quotes";
    return Condition{};
  }
  return Condition([key, op, want = *want] {
    // A missing key reads as 0, as the game's integer reads do.
    double now = 0;
    std::string shown = "missing (0)";
    // The stored type is asked for at check time, since an earlier step may have written the key
    // with another type. A missing key keeps the starting 0, so `prefs.KEY == 0` holds for it and
    // the message still says that it is missing.
    switch (PrefsStore::TypeOf(key)) {
      case PrefsStore::Type::Int:
        now = PrefsStore::GetInt(key);
        shown = std::to_string(PrefsStore::GetInt(key));
        break;
      case PrefsStore::Type::Float:
        now = PrefsStore::GetFloat(key);
        shown = FormatNumber(now);
        break;
      // A text value fails a numeric comparison whatever the operator, `!=` included, and the
      // message shows the text.
      case PrefsStore::Type::String:
        return Verdict{false,
                       "prefs." + key + " holds the text \"" + PrefsStore::GetString(key) + "\""};
      case PrefsStore::Type::Missing:
        break;
    }
    return Verdict{CompareNumbers(now, op, want), "prefs." + key + " is " + shown};
  });
}

std::optional<Condition> ParseTop(Runner&, const Args& w, std::string& error) {
  if (w.front().quoted || w.front().text != "top") return std::nullopt;
  if (w.size() != 3 || w[1].text != "==") {
    error = "write `top == CLASS`";
    return Condition{};
  }
  return Condition([want = w[2].text] {
    // The manager is fetched at each check, not at compile time, so a script may be compiled
    // before one exists. A missing manager and an empty stack both count as not holding, each with
    // its own message.
    MenuManager* manager = MenuManager::Instance();
    if (!manager) return Verdict{false, "there is no MenuManager"};
    const std::type_info* type = manager->TopStack.Type();
    if (!type) return Verdict{false, "the menu stack is empty"};
    std::string top = engine::ClassNameOf(*type);
    return Verdict{top == want, "the top screen is " + top};
  });
}

// Reads the file itself, not the store's memory, so it shows what was really written. Only the
// first line is used; a missing file leaves it empty and gives no entries. The entries are copied
// into strings that don't depend on the local `line`.
std::vector<std::string> EntriesOnDisk() {
  std::ifstream in(engine::SaveStore::FilePath(), std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (line.empty()) return {};
  auto parts = engine::SaveStore::SplitEntries(line);
  return {parts.begin(), parts.end()};
}

// The quoted text must equal a whole entry, so key, value, type and the spacing between them all
// have to match.
std::optional<Condition> ParseSaved(Runner&, const Args& w, std::string& error) {
  if (w.front().quoted || w.front().text != "saved") return std::nullopt;
  if (w.size() != 2 || !w[1].quoted) {
    error = "write `saved \"KEY : VALUE : TYPE\"`";
    return Condition{};
  }
  return Condition([want = w[1].text] {
    std::vector<std::string> entries = EntriesOnDisk();
    if (entries.empty()) return Verdict{false, "the save file is missing or empty"};
    if (std::find(entries.begin(), entries.end(), want) != entries.end()) return Verdict{true, {}};
    // Show the entry of the same key, if there is one.
    std::string key = want.substr(0, want.find(" : ")) + " : ";
    // The separator is part of the searched key, so `Coins : ` does not match an entry that begins
    // with `CoinsTotal : `. If the script's text has no separator, all of it is taken as the key.
    for (const std::string& e : entries) {
      if (e.starts_with(key)) return Verdict{false, "the file has \"" + e + "\""};
    }
    return Verdict{false, "no entry of that key among " + std::to_string(entries.size())};
  });
}

// Where the previous `sound` check stopped reading the two logs: the sound player's (sound
// names, as callers ask for them) and the engine's (clip names, for sources of their own).
struct SoundMarks {
  // The defaults read the logs' current sizes, so a newly made SoundMarks means "from now on".
  // Registration and the reset after each check both rely on it.
  size_t sounds = AudioManager::PlayLog().size();
  size_t clips = engine::Audio::PlayLog().size();
};

// `from` is the index of the first entry not yet looked at: with 5 entries and `from` at 3,
// entries 3 and 4 are searched. A mark past the end is clamped and finds nothing.
bool PlayedSince(const std::vector<std::string>& log, size_t from, const std::string& name) {
  from = std::min(from, log.size());
  return std::find(log.begin() + static_cast<long>(from), log.end(), name) != log.end();
}

// Each check looks at what started since the previous check of any `sound` line, or since
// the script began.
std::optional<Condition> ParseSound(const std::shared_ptr<SoundMarks>& marks, const Args& w,
                                    std::string& error) {
  if (w.front().quoted || w.front().text != "sound") return std::nullopt;
  if (w.size() != 3 || !w[1].quoted || w[2].text != "played") {
    error = "write `sound \"NAME\" played`";
    return Condition{};
  }
  return Condition([want = w[1].text, marks] {
    // Both logs are searched, so NAME may be a sound name or a clip name. The marks move after the
    // message is built and whether or not the name was found, so one check uses up the plays for
    // all later `sound` lines of this parser.
    const auto& sounds = AudioManager::PlayLog();
    const auto& clips = engine::Audio::PlayLog();
    bool holds = PlayedSince(sounds, marks->sounds, want) || PlayedSince(clips, marks->clips, want);
    std::string found = "no sound was played since the last check";
    if (sounds.size() > marks->sounds) found = "the last sound was \"" + sounds.back() + "\"";
    *marks = SoundMarks{};
    return Verdict{holds, found};
  });
}

}  // namespace

// The marks are created here and shared by each condition that ParseSound makes, which is what
// lets one `sound` line continue where another stopped. Sounds already logged at registration are
// not counted.
void RegisterProgress(Runner& runner) {
  AddCommands(runner);
  for (ConditionParser p : {ConditionParser(ParseRecord), ConditionParser(ParsePrefs),
                            ConditionParser(ParseTop), ConditionParser(ParseSaved)}) {
    runner.AddCondition(std::move(p));
  }
  auto marks = std::make_shared<SoundMarks>();
  runner.AddCondition(
      [marks](Runner&, const Args& w, std::string& error) { return ParseSound(marks, w, error); });
}

}  // namespace automation
