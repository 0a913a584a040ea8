// The Word stand-in of the native build: the same answers, counters and log as
// the Windows stand-in DLL (word_standin.h), served behind the platform's Word
// seam instead of through automation dispatch. It installs itself as the
// platform's Word for its lifetime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/word_automation.h"
#include "tests/support/word_standin/standin_state.h"

namespace quorbix {
namespace testing {

class NativeWordStandin : public WordAutomation {
 public:
  NativeWordStandin() { WordAutomation::SetDefaultForTesting(this); }
  ~NativeWordStandin() override { WordAutomation::SetDefaultForTesting(nullptr); }
  NativeWordStandin(const NativeWordStandin&) = delete;
  NativeWordStandin& operator=(const NativeWordStandin&) = delete;

  bool ok() const { return true; }
  WordStandinCounters Counts() const { return state_.counters; }
  std::string Log() const { return state_.log(); }
  void Mark(const char* name, int marks) { state_.Mark(name, marks); }
  void Settings(int settings) { state_.settings = settings; }
  void UserOpens(const char* name) { state_.UserOpens(name); }
  void Options(int options) { state_.options = options; }
  // Empties the log and forgets the marks, as a new test would find the stand-in.
  void Reset() { state_.Reset(); }

  std::unique_ptr<WordApplication> Start() override {
    state_.Started();
    return std::unique_ptr<WordApplication>(new Application(&state_));
  }

 private:
  // Counts itself among the live objects, as every dispatch object of the DLL does.
  class Live {
   public:
    explicit Live(StandinState* state) : state_(state) { ++state_->counters.live; }
    ~Live() { --state_->counters.live; }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

   protected:
    StandinState* state_;
  };

  // What the seam hands over, as Word's dispatch would have received it.
  static StandinArgument Received(const WordValue& value) {
    StandinArgument arg;
    switch (value.kind) {
      case WordValue::kLeftOut:
        break;
      case WordValue::kBoolean:
        arg.kind = StandinArgument::kBoolean;
        arg.number = value.number;
        break;
      case WordValue::kNumber:
        arg.kind = StandinArgument::kNumber;
        arg.number = value.number;
        break;
      case WordValue::kText:
        arg.kind = StandinArgument::kText;
        arg.text = value.text != nullptr ? value.text : "";
        break;
    }
    return arg;
  }

  static std::vector<StandinArgument> SaveChanges(int32_t saveChanges) {
    return {Received(WordValue::Number(saveChanges))};
  }

  class Document : public WordDocument, private Live {
   public:
    Document(StandinState* state, std::string path, std::string text, int marks)
        : Live(state), path_(std::move(path)), text_(std::move(text)), marks_(marks) {}
    bool GetText(std::string* text) override {
      if ((marks_ & kStandinTextBusy) != 0) {
        state_->Log("Text unanswered");
        ++state_->counters.unanswered;
        return false;
      }
      if ((marks_ & kStandinTextRefused) != 0) {
        state_->Log("Text refused");
        return false;
      }
      state_->Log("Text");
      *text = text_;
      return true;
    }
    bool Close(int32_t saveChanges) override {
      state_->CloseOrQuit(true, path_, SaveChanges(saveChanges));
      return true;
    }

   private:
    std::string path_;
    std::string text_;
    int marks_;
  };

  class Application : public WordApplication, private Live {
   public:
    explicit Application(StandinState* state) : Live(state) {}
    bool SetAutomationSecurity(int32_t value) override { return Set("AutomationSecurity", value); }
    bool SetDisplayAlerts(int32_t value) override { return Set("DisplayAlerts", value); }
    std::unique_ptr<WordDocument> Open(const WordOpenArguments& arguments) override {
      // Trailing arguments left out are not passed, as through dispatch.
      std::vector<StandinArgument> args;
      for (const WordValue& value : arguments.values) args.push_back(Received(value));
      while (args.size() > 1 && args.back().kind == StandinArgument::kLeftOut) args.pop_back();
      if (args[0].kind != StandinArgument::kText) return nullptr;
      std::string text;
      int marks = 0;
      if (!state_->Open(args, state_->HasNoRepairDialog(), &text, &marks)) return nullptr;
      return std::unique_ptr<WordDocument>(
          new Document(state_, args[0].text, std::move(text), marks));
    }
    bool CountDocuments(int32_t* count) override {
      *count = static_cast<int32_t>(state_->Count());
      return true;
    }
    bool Quit(int32_t saveChanges) override {
      state_->CloseOrQuit(false, std::string(), SaveChanges(saveChanges));
      return true;
    }
    int UnansweredCalls() const override { return static_cast<int>(state_->counters.unanswered); }
    void EndProcessOnRelease() override { state_->Log("end process"); }

   private:
    // An unknown setting is not set at all; the DLL answers its name as unknown.
    bool Set(const char* name, int32_t value) {
      if (state_->settings == kStandinSettingsUnknown) return false;
      return state_->SetSetting(name, value);
    }
  };

  StandinState state_;
};

}  // namespace testing
}  // namespace quorbix
