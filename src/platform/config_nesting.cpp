#include "platform/config_nesting.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Walks the text once, keeping only what decides the depth: whether a key or a value is being
// read, the open arrays and inline tables, and the depth of the current table header.
class NestingScan {
 public:
  NestingScan(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

  std::size_t Run() {
    StartKey(0);
    while (pos_ < text_.size() && deepest_ <= limit_) Step();
    return std::min(deepest_, limit_ + 1);
  }

 private:
  struct Open {
    char kind;          // '[' an array, '{' an inline table
    std::size_t depth;  // the depth of the value it is
  };

  void Step() {
    char c = text_[pos_];
    if (c == '"' || c == '\'') {
      SkipString(c);
      return;
    }
    ++pos_;
    if (c == '#') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else if (c == '\n') {
      if (open_.empty()) StartKey(table_);
    } else if (readingKey_) {
      KeyChar(c);
    } else {
      ValueChar(c);
    }
  }

  void KeyChar(char c) {
    if (c == '.') {
      Reach(keyBase_ + ++keyDots_ + 1);
    } else if (c == '=') {
      readingKey_ = false;
      value_ = keyBase_ + keyDots_ + 1;
      Reach(value_);
    } else if (c == '[' && open_.empty() && atLineStart_) {
      Header();
    } else if (c == '}' && !open_.empty()) {
      Close();  // an empty inline table, or a trailing comma
    } else if (c != ' ' && c != '\t' && c != '\r') {
      atLineStart_ = false;
      Reach(keyBase_ + keyDots_ + 1);
    }
  }

  void ValueChar(char c) {
    if (c == '[' || c == '{') {
      open_.push_back({c, value_});
      if (c == '[') {
        ++value_;
        Reach(value_);
      } else {
        StartKey(value_);
      }
    } else if (c == ']' || c == '}') {
      if (!open_.empty()) Close();
    } else if (c == ',' && !open_.empty()) {
      if (open_.back().kind == '{')
        StartKey(open_.back().depth);
      else
        value_ = open_.back().depth + 1;
    }
  }

  // A table header: its depth holds for the keys below it, up to the next header.
  void Header() {
    std::size_t dots = 0;
    while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n' && deepest_ <= limit_) {
      char c = text_[pos_];
      if (c == '"' || c == '\'') {
        SkipString(c);
        continue;
      }
      if (c == '.') ++dots;
      ++pos_;
      Reach(dots + 1);
    }
    table_ = dots + 1;
    StartKey(table_);
    atLineStart_ = false;
    while (pos_ < text_.size() && text_[pos_] == ']') ++pos_;
  }

  void Close() {
    value_ = open_.back().depth;
    open_.pop_back();
    readingKey_ = false;
  }

  void StartKey(std::size_t base) {
    readingKey_ = true;
    atLineStart_ = open_.empty();
    keyBase_ = base;
    keyDots_ = 0;
  }

  // Skips a basic ("…", """…""") or literal ('…', '''…''') string.
  void SkipString(char quote) {
    bool multi = text_.substr(pos_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
    if (readingKey_) {
      atLineStart_ = false;
      Reach(keyBase_ + keyDots_ + 1);
    }
    pos_ += multi ? 3 : 1;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\\' && quote == '"') {
        pos_ += 2;
        continue;
      }
      if (!multi && c == '\n') return;  // unterminated: the parser says so
      if (c == quote && (!multi || IsClosingTriple(quote))) {
        pos_ += multi ? 3 : 1;
        return;
      }
      ++pos_;
    }
  }

  bool IsClosingTriple(char quote) const {
    return pos_ + 2 < text_.size() && text_[pos_ + 1] == quote && text_[pos_ + 2] == quote;
  }

  void Reach(std::size_t depth) { deepest_ = std::max(deepest_, depth); }

  std::string_view text_;
  std::size_t limit_;
  std::size_t pos_ = 0;
  std::size_t deepest_ = 0;
  std::vector<Open> open_;
  std::size_t table_ = 0;  // the depth of the current table header
  bool readingKey_ = true;
  bool atLineStart_ = true;
  std::size_t keyBase_ = 0;
  std::size_t keyDots_ = 0;
  std::size_t value_ = 0;  // the depth of the value being read
};

}  // namespace

std::size_t TomlNestingDepth(std::string_view text, std::size_t limit) {
  return NestingScan(text, limit).Run();
}

}  // namespace engine
