// What a finished build did, as the wizard's last page tells it: read through the engine
// object that ran the build, then put in words.
#include <windows.h>

#include <string>

#include "engine/interface/iengine.h"
#include "frontend/engine_client/build_outcome.h"
#include "frontend/ui/com_text.h"
#include "gtest/gtest.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

TEST(BuildOutcomeTest, NumbersAreGroupedByThousands) {
  const struct {
    int64_t n;
    const char* separator;
    const char* grouped;
  } cases[] = {{0, ",", "0"},           {999, ",", "999"},          {1000, ",", "1,000"},
               {9949, ",", "9,949"},    {1234567, ".", "1.234.567"}, {100000, " ", "100 000"},
               {-12345, ",", "-12,345"}, {2147483647, ",", "2,147,483,647"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.n, c.separator), c.grouped) << c.n;
}

TEST(BuildOutcomeTest, TellsTheDocumentsAndEachReasonOfSomeMostTellingFirst) {
  auto outcome = [](int32_t indexed, std::initializer_list<std::pair<int, int32_t>> passed) {
    BuildOutcome o;
    o.indexed = indexed;
    for (const auto& [reason, n] : passed) o.passedOver[reason] = n;
    return o;
  };
  using R = BuildOutcome;
  const struct {
    BuildOutcome outcome;
    const char* separator;
    const char* text;
  } cases[] = {
      {outcome(452, {}), ",", "Indexed: 452 documents.\r\nNothing was passed over.\r\n"},
      {outcome(5000, {{R::kTooLarge, 12}, {R::kOverLimit, 9949}, {R::kUnopened, 1}}), ",",
       "Indexed: 5,000 documents.\r\nPassed over: 9,949 past the limit of 5,000 documents, 12 "
       "too large, 1 folder that could not be opened.\r\n"},
      {outcome(1, {{R::kCloudOnly, 1}, {R::kTooLarge, 1}, {R::kUnnamed, 1}, {R::kPathTooLong, 1},
                   {R::kUnopened, 1}, {R::kOverLimit, 1}, {R::kSystemFolder, 1}, {R::kUnread, 1}}),
       ".",
       "Indexed: 1 document.\r\nPassed over: 1 past the limit of 5.000 documents, 1 too large, "
       "1 kept online only by a cloud service, 1 with a name the Windows code page cannot "
       "spell, 1 with a path of 260 characters or more, 1 folder that could not be opened, 1 "
       "system folder, 1 that could not be read (encrypted, damaged or in use).\r\n"},
      {outcome(0, {{R::kUnnamed, 2}, {R::kPathTooLong, 3}, {R::kUnopened, 4}, {R::kSystemFolder, 7}}),
       ",",
       "Indexed: 0 documents.\r\nPassed over: 2 with names the Windows code page cannot spell, "
       "3 with paths of 260 characters or more, 4 folders that could not be opened, 7 system "
       "folders.\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildOutcomeText(c.outcome, c.separator), c.text);
}

// The counts are the building object's own: they are read through it.
TEST(BuildOutcomeTest, ReadThroughTheObjectThatBuilt) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    testing::ScopedIndexDirectory index;
    testing::ScopedTempDir documents;
    ASSERT_TRUE(testing::WriteFileBytes(documents.File("small.txt"), "kept"));
    ASSERT_TRUE(testing::WriteFileBytes(documents.File("other.txt"), "kept too"));
    ASSERT_TRUE(testing::WriteFileBytes(documents.File("large.txt"),
                                        std::string(3 * 1024 * 1024 + 1, 'x')));
    IEngine* engine = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                               reinterpret_cast<void**>(&engine)),
              S_OK);
    Bstr root(documents.Path());
    EXPECT_EQ(engine->ResetIndexPath(), S_OK);
    EXPECT_EQ(engine->AddIndexPath(root.get()), S_OK);
    EXPECT_EQ(engine->index(1), S_OK);
    BuildOutcome outcome;
    outcome.passedOver[BuildOutcome::kOverLimit] = 99;  // overwritten by the read
    EXPECT_EQ(ReadBuildOutcome(engine, &outcome), S_OK);
    EXPECT_EQ(outcome.indexed, 2);
    for (int reason = 0; reason < BuildOutcome::kReasons; ++reason) {
      EXPECT_EQ(outcome.passedOver[reason], reason == BuildOutcome::kTooLarge ? 1 : 0) << reason;
    }
    engine->Release();
  }
  CoUninitialize();
}

}  // namespace
}  // namespace quorbix
