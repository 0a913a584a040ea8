// What both Word stand-ins (the Windows DLL and the native one) share: the marks
// of documents, the counters, the call log, and how an Open is answered.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "tests/support/word_standin/word_standin.h"

namespace quorbix {
namespace testing {

class StandinState {
 public:
  // A fresh Word's AutomationSecurity: macros enabled.
  static constexpr long kSecurityAtStart = 1;

  void Reset() {
    long live = counters.live;
    counters = WordStandinCounters();
    counters.live = live;
    log_.clear();
    marks_.clear();
    settings = kStandinSettingsTaken;
    security_ = kSecurityAtStart;
  }

  void Mark(const char* name, int marks) {
    if (name == nullptr) return;
    if (marks == 0) {
      marks_.erase(Folded(name));
    } else {
      marks_[Folded(name)] = marks;
    }
  }

  void Log(const std::string& line) { log_ += line + "\n"; }
  const std::string& log() const { return log_; }

  void Started() {
    ++counters.starts;
    security_ = kSecurityAtStart;
    Log("start");
  }

  // Sets a setting by name as the settings mode allows; false when refused.
  bool SetSetting(const char* name, long value) {
    Log(std::string(name) + " " + std::to_string(value));
    if (settings != kStandinSettingsTaken) return false;
    if (strcmp(name, "AutomationSecurity") == 0) security_ = value;
    return true;
  }

  // Answers Documents.Open for the file at path (ANSI); password and writePassword are
  // null when not given. True, with the file's bytes in *text, when the document opens.
  bool Open(const std::string& path, const char* password, const char* writePassword,
            std::string* text) {
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    Log("Open " + name + (password ? " PasswordDocument" : "") +
        (writePassword ? " WritePasswordDocument" : ""));
    auto marked = marks_.find(Folded(name));
    int marks = marked == marks_.end() ? 0 : marked->second;
    if ((marks & kStandinRefused) != 0) return false;
    if ((marks & kStandinPassword) != 0 && !Unlocks(password)) return false;
    if ((marks & kStandinWritePassword) != 0 && !Unlocks(writePassword)) return false;
    if (!ReadBytes(path, text)) return false;
    if ((marks & kStandinAutoMacro) != 0 && security_ != kMsoForceDisable) ++counters.macrosRun;
    ++counters.opens;
    return true;
  }

  WordStandinCounters counters = {};
  int settings = kStandinSettingsTaken;

 private:
  static constexpr long kMsoForceDisable = 3;

  static std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
  }

  // Word asks for a missing password and waits; a given one is checked at once.
  bool Unlocks(const char* password) {
    if (password == nullptr || password[0] == '\0') {
      ++counters.prompts;
      return false;
    }
    return strcmp(password, QUORBIX_WORD_STANDIN_PASSWORD) == 0;
  }

  static bool ReadBytes(const std::string& path, std::string* bytes) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes->clear();
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes->append(chunk, got);
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
  }

  std::string log_;
  std::map<std::string, int> marks_;
  long security_ = kSecurityAtStart;
};

}  // namespace testing
}  // namespace quorbix
