// What a finished build did: how many documents it indexed, and how many files and folders
// it passed over, by reason, as the engine that ran it counted them. The wizard's last page
// tells it in words, so that a user who misses a document learns why.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "engine/interface/iengine.h"

namespace quorbix {

struct BuildOutcome {
  // The reasons of IEngine2::PassedOver, numbered as it numbers them.
  enum Reason : int {
    kCloudOnly = 0,
    kTooLarge = 1,
    kUnnamed = 2,
    kPathTooLong = 3,
    kUnopened = 4,
    kOverLimit = 5,
    kSystemFolder = 6,
    kUnread = 7,
    kReasons = 8,
  };

  int32_t indexed = 0;
  int32_t passedOver[kReasons] = {};
};

// The documents one build takes at most (the engine's own limit).
constexpr int32_t kDocumentsPerBuild = 5000;

// What engine's last index did, read through engine (the object that ran it, before it is
// released: the counts are the object's own). S_OK, or the first failure, *outcome then
// holding what was read.
HRESULT ReadBuildOutcome(IEngine* engine, BuildOutcome* outcome);

// The outcome for a user, two lines ended by CR LF: the documents indexed, then what was
// passed over, by reason, the most telling first, reasons of none left out (or that nothing
// was). Numbers are grouped by thousands with separator.
std::string BuildOutcomeText(const BuildOutcome& outcome, const std::string& separator);

// n grouped by thousands with separator: 9949 and "," give "9,949".
std::string GroupedNumber(int64_t n, const std::string& separator);

// The user's thousands separator, as the regional settings give it ("," when they give none).
std::string UserThousandsSeparator();

}  // namespace quorbix
