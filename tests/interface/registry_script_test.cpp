// The registration script interpreter, run against a scratch key under HKCU.
#include "engine/interface/registry_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interface/com_test_support.h"

namespace quorbix {
namespace testing {
namespace {

// Runs RegistryScript on a scratch registry key and reads the result back through the registry
// API. The fixture creates the key, hands it to the interpreter as its root and supplies the
// MODULE replacement, so a script's HKCR block lands directly below that key. One sample script
// mixes plain, NoRemove and ForceRemove keys with default and named values. The tests register and
// unregister it, in places with foreign keys planted beforehand, and the last one feeds in broken
// scripts.
const char kScript[] = R"(HKCR
{
	Quorbix.Sample = s 'Sample Class'
	{
		CLSID = s '{11111111-2222-3333-4444-555555555555}'
	}
	NoRemove CLSID
	{
		ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Sample Class'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'Quoted Name' = s 'it''s 100%% sure'
			ForceRemove 'Programmable'
		}
	}
}
)";

// Relative to root_, so it has no HKCR prefix.
const wchar_t kClassKey[] = L"CLSID\\{11111111-2222-3333-4444-555555555555}";
// A module path with a quote and a percent sign, which the script syntax would misread.
const wchar_t kModule[] = L"C:\\Bob's 50% Files\\quorbix.dll";

// GoogleTest builds a new fixture for each test, so neither the replacement nor the scratch key's
// contents carry over from one test to the next.
class RegistryScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; the tick count avoids a key
    // left behind by an earlier process with the same id.
    path_ = L"Software\\QuorbixTests\\script-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &root_, nullptr),
              ERROR_SUCCESS);
    script_.SetRootForTesting(root_);
    ASSERT_EQ(script_.AddReplacement(L"MODULE", kModule), S_OK);
  }
  void TearDown() override {
    // Closed before the delete, because a deleted key lingers until its last open handle is
    // closed.
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuorbixTests");  // only once it is empty
  }

  // Creates missing parents along the path as well, and opens a key that already exists. With
  // valueName it also stores the string "old" under that name.
  void CreateKey(const std::wstring& key, const wchar_t* valueName = nullptr) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    if (valueName) {
      const wchar_t data[] = L"old";
      // REG_SZ sizes are in bytes and include the terminator: three letters and the null make 8
      // bytes.
      RegSetValueExW(handle, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                     sizeof(data));
    }
    RegCloseKey(handle);
  }

  // A missing value comes back as a marker text, so it cannot be mistaken for an empty string.
  std::wstring Value(const std::wstring& key, const wchar_t* name = nullptr) {
    std::wstring value;
    return ReadString(root_, key, name, &value) ? value : L"<missing>";
  }

  std::wstring path_;
  HKEY root_ = nullptr;
  RegistryScript script_;
};

using Names = std::vector<std::wstring>;

TEST_F(RegistryScriptTest, WritesKeysAndValuesAndUnregistersThem) {
  ASSERT_EQ(script_.Register(kScript), S_OK);

  EXPECT_EQ(SubkeyNames(root_, L""), (Names{L"CLSID", L"Quorbix.Sample"}));
  EXPECT_EQ(Value(L"Quorbix.Sample"), L"Sample Class");
  EXPECT_EQ(Value(L"Quorbix.Sample\\CLSID"), L"{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(SubkeyNames(root_, kClassKey),
            (Names{L"InprocServer32", L"Programmable", L"Quoted Name"}));
  EXPECT_EQ(Value(kClassKey), L"Sample Class");
  const std::wstring server = std::wstring(kClassKey) + L"\\InprocServer32";
  // The path must arrive unchanged: its quote and percent sign are data here, not script syntax.
  EXPECT_EQ(Value(server), kModule);
  EXPECT_EQ(Value(server, L"ThreadingModel"), L"Apartment");
  // The default value and ThreadingModel.
  EXPECT_EQ(ValueCount(root_, server), 2);
  // Inside quotes a doubled quote gives one quote and a doubled percent sign gives one percent
  // sign.
  EXPECT_EQ(Value(std::wstring(kClassKey) + L"\\Quoted Name"), L"it's 100% sure");
  const std::wstring programmable = std::wstring(kClassKey) + L"\\Programmable";
  EXPECT_EQ(ValueCount(root_, programmable), 0);
  EXPECT_TRUE(SubkeyNames(root_, programmable).empty());

  // Running it twice changes nothing.
  ASSERT_EQ(script_.Register(kScript), S_OK);
  EXPECT_EQ(SubkeyNames(root_, L""), (Names{L"CLSID", L"Quorbix.Sample"}));

  // The never-removed key stays, empty; everything else goes.
  ASSERT_EQ(script_.Unregister(kScript), S_OK);
  EXPECT_EQ(SubkeyNames(root_, L""), (Names{L"CLSID"}));
  EXPECT_TRUE(SubkeyNames(root_, L"CLSID").empty());
  // What is already gone is passed over.
  EXPECT_EQ(script_.Unregister(kScript), S_OK);
}

TEST_F(RegistryScriptTest, ForceRemoveClearsTheKeyBeforeWritingIt) {
  CreateKey(std::wstring(kClassKey) + L"\\Stale\\Deeper");
  // Opens the key that the line above created as a parent and adds a value to it, so both a stale
  // subkey and a stale value are waiting.
  CreateKey(kClassKey, L"OldValue");
  CreateKey(L"CLSID\\{99999999-0000-0000-0000-000000000000}");

  ASSERT_EQ(script_.Register(kScript), S_OK);

  EXPECT_EQ(SubkeyNames(root_, kClassKey),
            (Names{L"InprocServer32", L"Programmable", L"Quoted Name"}));
  EXPECT_EQ(ValueCount(root_, kClassKey), 1);  // the default only
  // The neighbouring class survives because ForceRemove clears only the key it marks, not the
  // parent CLSID.
  EXPECT_TRUE(KeyExists(root_, L"CLSID\\{99999999-0000-0000-0000-000000000000}"));
}

TEST_F(RegistryScriptTest, UnregisterKeepsForeignKeysExceptUnderForceRemove) {
  ASSERT_EQ(script_.Register(kScript), S_OK);
  CreateKey(L"CLSID\\{99999999-0000-0000-0000-000000000000}");
  CreateKey(L"Quorbix.Sample\\ForeignSubkey");
  // This one sits under the ForceRemove key and goes with it, which is why the CLSID check below
  // finds only the other class.
  CreateKey(std::wstring(kClassKey) + L"\\ForeignSubkey");

  ASSERT_EQ(script_.Unregister(kScript), S_OK);

  EXPECT_EQ(SubkeyNames(root_, L"CLSID"), (Names{L"{99999999-0000-0000-0000-000000000000}"}));
  // A plain key with someone else's subkey in it stays; its own subkey goes.
  EXPECT_EQ(SubkeyNames(root_, L"Quorbix.Sample"), (Names{L"ForeignSubkey"}));
}

TEST_F(RegistryScriptTest, MalformedScriptsWriteNothing) {
  const char* const scripts[] = {
      "HKCR { Key = s 'value' ",                                  // no closing brace
      "HKCR { Key = s 'unterminated }",                           // no closing quote
      "HKCR { Key = s '%UNKNOWN%' }",                             // no such replacement
      "HKCR { Key = 'value' }",                                   // no value type
      "HKCR { Key = d '1' }",                                     // an unsupported type
      "HKCR { val Name = s 'value' }",                            // a named value outside a key
      "HKXX { Key }",                                             // no such root
      "HKCR { Key } }",                                           // a brace too many
      "HKCR { First = s 'fine' } HKCR { Second = s '%MODULE' }",  // fails after a good part
  };
  // All the scripts share one root, so a key written by one would also fail the checks of those
  // after it. For the last script the root must be empty too, although its First block is
  // complete.
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(script_.Register(text), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_TRUE(SubkeyNames(root_, L"").empty());
  }
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
