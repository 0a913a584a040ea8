#include "frontend/engine_client/build_outcome.h"

namespace quorbix {

namespace {

// A reason in words, for one or for several: "1 folder that could not be opened".
struct ReasonWords {
  BuildOutcome::Reason reason;
  const char* one;
  const char* several;
};

std::string LimitWords(const std::string& separator) {
  return "past the limit of " + GroupedNumber(kDocumentsPerBuild, separator) + " documents";
}

}  // namespace

HRESULT ReadBuildOutcome(IEngine* engine, BuildOutcome* outcome) {
  *outcome = BuildOutcome();
  LONG indexed = 0;
  HRESULT hr = engine->get_NoOfIndexedFiles(&indexed);
  if (FAILED(hr)) return hr;
  outcome->indexed = indexed;
  IEngine2* engine2 = nullptr;
  hr = engine->QueryInterface(IID_IEngine2, reinterpret_cast<void**>(&engine2));
  if (FAILED(hr)) return hr;
  for (int reason = 0; reason < BuildOutcome::kReasons && SUCCEEDED(hr); ++reason) {
    LONG count = 0;
    hr = engine2->PassedOver(reason, &count);
    if (SUCCEEDED(hr)) outcome->passedOver[reason] = count;
  }
  engine2->Release();
  return hr;
}

std::string GroupedNumber(int64_t n, const std::string& separator) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, separator);
  return n < 0 ? "-" + digits : digits;
}

std::string BuildOutcomeText(const BuildOutcome& outcome, const std::string& separator) {
  const std::string limit = LimitWords(separator);
  // The limit first: it leaves out most, and the user can act on it by choosing less.
  const ReasonWords reasons[] = {
      {BuildOutcome::kOverLimit, limit.c_str(), limit.c_str()},
      {BuildOutcome::kTooLarge, "too large", "too large"},
      {BuildOutcome::kCloudOnly, "kept online only by a cloud service",
       "kept online only by a cloud service"},
      {BuildOutcome::kUnnamed, "with a name the Windows code page cannot spell",
       "with names the Windows code page cannot spell"},
      {BuildOutcome::kPathTooLong, "with a path of 260 characters or more",
       "with paths of 260 characters or more"},
      {BuildOutcome::kUnopened, "folder that could not be opened",
       "folders that could not be opened"},
      {BuildOutcome::kSystemFolder, "system folder", "system folders"},
      {BuildOutcome::kUnread, "that could not be read (encrypted, damaged or in use)",
       "that could not be read (encrypted, damaged or in use)"},
  };
  std::string passed;
  for (const ReasonWords& words : reasons) {
    const int32_t n = outcome.passedOver[words.reason];
    if (n <= 0) continue;
    if (!passed.empty()) passed += ", ";
    passed += GroupedNumber(n, separator) + " " + (n == 1 ? words.one : words.several);
  }
  std::string text = "Indexed: " + GroupedNumber(outcome.indexed, separator) +
                     (outcome.indexed == 1 ? " document." : " documents.") + "\r\n";
  text += passed.empty() ? "Nothing was passed over." : "Passed over: " + passed + ".";
  return text + "\r\n";
}

std::string UserThousandsSeparator() {
  char separator[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, sizeof(separator)) <= 1) {
    return ",";
  }
  return separator;
}

}  // namespace quorbix
