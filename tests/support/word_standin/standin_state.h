// What both Word stand-ins (the Windows DLL and the native one) share: the marks
// of documents, the counters, the call log, and how an Open is answered.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/word_standin/word_standin.h"

namespace quorbix {
namespace testing {

// An argument as Word received it: left out, a truth value, a number or a text.
struct StandinArgument {
  enum Kind { kLeftOut, kBoolean, kNumber, kText };
  Kind kind = kLeftOut;
  long number = 0;
  std::string text;
};

// Documents.Open's parameters as Word's type library lists them (Word 2003 and later),
// written down from Word's object model, independently of the engine's own list.
constexpr const char* kOpenParameterNames[] = {"FileName",
                                               "ConfirmConversions",
                                               "ReadOnly",
                                               "AddToRecentFiles",
                                               "PasswordDocument",
                                               "PasswordTemplate",
                                               "Revert",
                                               "WritePasswordDocument",
                                               "WritePasswordTemplate",
                                               "Format",
                                               "Encoding",
                                               "Visible",
                                               "OpenAndRepair",
                                               "DocumentDirection",
                                               "NoEncodingDialog",
                                               "XMLTransform"};
constexpr unsigned kOpenParameters = sizeof(kOpenParameterNames) / sizeof(kOpenParameterNames[0]);
// Document.Close and Application.Quit take the same three.
constexpr const char* kCloseParameterNames[] = {"SaveChanges", "OriginalFormat", "RouteDocument"};
constexpr unsigned kCloseParameters = 3;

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
    open_.clear();
    settings = kStandinSettingsTaken;
    options = 0;
    security_ = kSecurityAtStart;
  }

  // The log line of a call: its name, then every argument given, by parameter name.
  static std::string CallLine(const std::string& call, const char* const* names,
                              const std::vector<StandinArgument>& args, unsigned first) {
    std::string line = call;
    for (unsigned i = first; i < args.size(); ++i) {
      const StandinArgument& arg = args[i];
      if (arg.kind == StandinArgument::kLeftOut) continue;
      line += std::string(" ") + names[i] + ":=";
      switch (arg.kind) {
        case StandinArgument::kBoolean:
          line += arg.number != 0 ? "True" : "False";
          break;
        case StandinArgument::kNumber:
          line += std::to_string(arg.number);
          break;
        default:
          line += "'" + arg.text + "'";
          break;
      }
    }
    return line;
  }

  // Answers Document.Close of the document path (close) or Application.Quit with args (at
  // most three). Quit closes every open document without saving.
  void CloseOrQuit(bool close, const std::string& path, const std::vector<StandinArgument>& args) {
    ++(close ? counters.closes : counters.quits);
    Log(CallLine(close ? "Close" : "Quit", kCloseParameterNames, args, 0));
    if (close) {
      open_.erase(Folded(NameOf(path)));
    } else {
      for (const auto& document : open_) counters.userLost += document.second ? 1 : 0;
      open_.clear();
    }
    counters.openNow = static_cast<long>(open_.size());
  }

  // The user opens the document name in this Word.
  void UserOpens(const char* name) {
    if (name == nullptr) return;
    open_[Folded(name)] = true;
    counters.openNow = static_cast<long>(open_.size());
  }

  // Documents.Count.
  long Count() const { return static_cast<long>(open_.size()); }

  // True when the stand-in has Documents.OpenNoRepairDialog.
  bool HasNoRepairDialog() const { return (options & kStandinOptionWord2003) == 0; }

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

  // Answers Documents.Open with args (at most kOpenParameters, the file name first, as a
  // text). True, with the file's bytes in *text and its marks in *marks, when it opens.
  // noRepair says which of the two it came through.
  bool Open(const std::vector<StandinArgument>& args, bool noRepair, std::string* text,
            int* marks) {
    const std::string& path = args[0].text;
    std::string name = NameOf(path);
    Log(CallLine((noRepair ? "OpenNoRepairDialog " : "Open ") + name, kOpenParameterNames, args,
                 1));
    auto marked = marks_.find(Folded(name));
    *marks = marked == marks_.end() ? 0 : marked->second;
    if ((*marks & kStandinRefused) != 0) return false;
    if ((*marks & kStandinPassword) != 0 && !Unlocks(args, kOpenPasswordDocument)) return false;
    if ((*marks & kStandinWritePassword) != 0 && !Unlocks(args, kOpenWritePasswordDocument)) {
      return false;
    }
    if (!ReadBytes(path, text)) return false;
    // One the user has open already comes back as it is: no second copy, no macro again.
    if (open_.count(Folded(name)) != 0) return true;
    if ((*marks & kStandinAutoMacro) != 0 && security_ != kMsoForceDisable) ++counters.macrosRun;
    ++counters.opens;
    open_[Folded(name)] = false;
    counters.openNow = static_cast<long>(open_.size());
    return true;
  }

  WordStandinCounters counters = {};
  int settings = kStandinSettingsTaken;
  int options = 0;  // WordStandinOption bits

 private:
  static constexpr long kMsoForceDisable = 3;

  static std::string NameOf(const std::string& path) {
    return path.substr(path.find_last_of("\\/") + 1);
  }

  static std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
  }

  static constexpr unsigned kOpenPasswordDocument = 4;
  static constexpr unsigned kOpenWritePasswordDocument = 7;

  // Word asks for a missing password and waits; a given one is checked at once.
  bool Unlocks(const std::vector<StandinArgument>& args, unsigned position) {
    if (position >= args.size() || args[position].kind != StandinArgument::kText ||
        args[position].text.empty()) {
      ++counters.prompts;
      return false;
    }
    return args[position].text == QUORBIX_WORD_STANDIN_PASSWORD;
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
  // Documents open in this Word, by folded name: true for the user's own.
  std::map<std::string, bool> open_;
  long security_ = kSecurityAtStart;
};

}  // namespace testing
}  // namespace quorbix
