#include "engine/interface/registry_script.h"

#include <cwctype>
#include <new>

namespace quorbix {

namespace {

const HRESULT kBadScript = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

struct Token {
  enum Kind { kOpen, kClose, kEquals, kWord, kQuoted, kEnd } kind;
  std::wstring text;  // replacements already made
};

bool SameWord(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Makes the replacements of raw into *out; false for an unknown or unterminated %NAME%.
bool Expand(const std::wstring& raw, const std::vector<RegistryScript::NamedValue>& replacements,
            std::wstring* out) {
  out->clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != L'%') {
      out->push_back(raw[i]);
      continue;
    }
    const size_t end = raw.find(L'%', i + 1);
    if (end == std::wstring::npos) return false;
    const std::wstring name = raw.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out->push_back(L'%');
    } else {
      const RegistryScript::NamedValue* found = nullptr;
      for (const auto& r : replacements) {
        if (SameWord(r.name, name.c_str())) found = &r;
      }
      if (!found) return false;
      out->append(found->data);
    }
    i = end;
  }
  return true;
}

// Splits text into tokens; false on an unterminated quote or a bad replacement.
bool Tokenize(const std::wstring& text, const std::vector<RegistryScript::NamedValue>& replacements,
              std::vector<Token>* tokens) {
  size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (std::iswspace(c)) {
      ++i;
    } else if (c == L'\'') {
      std::wstring raw;
      for (++i;; ++i) {
        if (i >= text.size()) return false;
        if (text[i] == L'\'') {
          if (i + 1 < text.size() && text[i + 1] == L'\'') {
            raw.push_back(L'\'');
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          raw.push_back(text[i]);
        }
      }
      Token token{Token::kQuoted, {}};
      if (!Expand(raw, replacements, &token.text)) return false;
      tokens->push_back(std::move(token));
    } else {
      // Bare tokens run to the next white space, so "{...}" names a key and a lone
      // brace or equals sign is punctuation.
      const size_t start = i;
      while (i < text.size() && !std::iswspace(text[i])) ++i;
      const std::wstring raw = text.substr(start, i - start);
      if (raw == L"{" || raw == L"}" || raw == L"=") {
        tokens->push_back({raw == L"{"   ? Token::kOpen
                           : raw == L"}" ? Token::kClose
                                         : Token::kEquals,
                           {}});
        continue;
      }
      Token token{Token::kWord, {}};
      if (!Expand(raw, replacements, &token.text)) return false;
      tokens->push_back(std::move(token));
    }
  }
  tokens->push_back({Token::kEnd, {}});
  return true;
}

HKEY RootKey(const std::wstring& name) {
  if (SameWord(name, L"HKCR") || SameWord(name, L"HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
  if (SameWord(name, L"HKCU") || SameWord(name, L"HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
  if (SameWord(name, L"HKLM") || SameWord(name, L"HKEY_LOCAL_MACHINE")) {
    return HKEY_LOCAL_MACHINE;
  }
  return nullptr;
}

// Recursive descent over the tokens of one script.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  bool ParseScript(std::vector<RegistryScript::Root>* roots) {
    while (Peek().kind != Token::kEnd) {
      if (Peek().kind != Token::kWord) return false;
      RegistryScript::Root root;
      root.key = RootKey(Take().text);
      if (!root.key || Take().kind != Token::kOpen || !ParseBlock(&root.keys, nullptr)) {
        return false;
      }
      roots->push_back(std::move(root));
    }
    return true;
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool PeekWord(const wchar_t* word) const {
    return Peek().kind == Token::kWord && SameWord(Peek().text, word);
  }

  bool TakeName(std::wstring* name) {
    if (Peek().kind != Token::kWord && Peek().kind != Token::kQuoted) return false;
    *name = Take().text;
    return !name->empty();
  }

  // s 'text'
  bool TakeString(std::wstring* text) {
    if (!PeekWord(L"s")) return false;
    Take();
    if (Peek().kind != Token::kQuoted) return false;
    *text = Take().text;
    return true;
  }

  // The entries up to and including the closing brace; values null where none may stand.
  bool ParseBlock(std::vector<RegistryScript::Key>* keys,
                  std::vector<RegistryScript::NamedValue>* values) {
    for (;;) {
      if (Peek().kind == Token::kClose) {
        Take();
        return true;
      }
      if (Peek().kind == Token::kEnd) return false;
      if (PeekWord(L"val")) {
        Take();
        RegistryScript::NamedValue value;
        if (!values || !TakeName(&value.name) || Take().kind != Token::kEquals ||
            !TakeString(&value.data)) {
          return false;
        }
        values->push_back(std::move(value));
        continue;
      }
      RegistryScript::Key key;
      if (PeekWord(L"NoRemove")) {
        key.mark = RegistryScript::Mark::kNoRemove;
        Take();
      } else if (PeekWord(L"ForceRemove")) {
        key.mark = RegistryScript::Mark::kForceRemove;
        Take();
      }
      if (!TakeName(&key.name)) return false;
      if (Peek().kind == Token::kEquals) {
        Take();
        if (!TakeString(&key.defaultValue)) return false;
        key.hasDefault = true;
      }
      if (Peek().kind == Token::kOpen) {
        Take();
        if (!ParseBlock(&key.subkeys, &key.values)) return false;
      }
      keys->push_back(std::move(key));
    }
  }

  const std::vector<Token>& tokens_;
  size_t pos_ = 0;
};

HRESULT FromWin32(LONG status) { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }

LONG SetString(HKEY key, const std::wstring* name, const std::wstring& data) {
  return RegSetValueExW(key, name ? name->c_str() : nullptr, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

// Deletes name below parent with everything under it; a missing key is no failure.
HRESULT DeleteWhole(HKEY parent, const std::wstring& name) {
  const LONG status = RegDeleteTreeW(parent, name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : FromWin32(status);
}

HRESULT WriteKey(HKEY parent, const RegistryScript::Key& key) {
  if (key.mark == RegistryScript::Mark::kForceRemove) {
    const HRESULT hr = DeleteWhole(parent, key.name);
    if (FAILED(hr)) return hr;
  }
  HKEY handle = nullptr;
  LONG status = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_READ | KEY_WRITE, nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) return FromWin32(status);
  if (key.hasDefault) status = SetString(handle, nullptr, key.defaultValue);
  for (size_t i = 0; status == ERROR_SUCCESS && i < key.values.size(); ++i) {
    status = SetString(handle, &key.values[i].name, key.values[i].data);
  }
  HRESULT hr = FromWin32(status);
  for (size_t i = 0; SUCCEEDED(hr) && i < key.subkeys.size(); ++i) {
    hr = WriteKey(handle, key.subkeys[i]);
  }
  RegCloseKey(handle);
  return hr;
}

HRESULT RemoveKey(HKEY parent, const RegistryScript::Key& key) {
  if (key.mark == RegistryScript::Mark::kForceRemove) return DeleteWhole(parent, key.name);
  HKEY handle = nullptr;
  LONG status = RegOpenKeyExW(parent, key.name.c_str(), 0, KEY_READ | KEY_WRITE, &handle);
  if (status == ERROR_FILE_NOT_FOUND) return S_OK;
  if (status != ERROR_SUCCESS) return FromWin32(status);
  HRESULT first = S_OK;
  for (const auto& subkey : key.subkeys) {
    const HRESULT hr = RemoveKey(handle, subkey);
    if (SUCCEEDED(first)) first = hr;
  }
  for (const auto& value : key.values) {
    status = RegDeleteValueW(handle, value.name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && SUCCEEDED(first)) {
      first = FromWin32(status);
    }
  }
  DWORD subkeyCount = 0;
  status = RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeyCount, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(handle);
  if (key.mark == RegistryScript::Mark::kNoRemove || status != ERROR_SUCCESS || subkeyCount > 0) {
    return first;
  }
  status = RegDeleteKeyW(parent, key.name.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && SUCCEEDED(first)) {
    first = FromWin32(status);
  }
  return first;
}

bool Widen(const char* text, std::wstring* out) {
  const int length = static_cast<int>(strlen(text));
  if (length == 0) return true;
  const int needed = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  if (needed <= 0) return false;
  out->resize(static_cast<size_t>(needed));
  return MultiByteToWideChar(CP_ACP, 0, text, length, &(*out)[0], needed) == needed;
}

}  // namespace

HRESULT RegistryScript::AddReplacement(const wchar_t* name, const wchar_t* value) {
  if (!name || !value) return E_INVALIDARG;
  try {
    replacements_.push_back({name, value});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT RegistryScript::Parse(const char* script, std::vector<Root>* roots) const {
  if (!script) return E_POINTER;
  std::wstring text;
  std::vector<Token> tokens;
  if (!Widen(script, &text) || !Tokenize(text, replacements_, &tokens)) return kBadScript;
  return Parser(tokens).ParseScript(roots) ? S_OK : kBadScript;
}

HRESULT RegistryScript::Register(const char* script) {
  try {
    std::vector<Root> roots;
    HRESULT hr = Parse(script, &roots);
    for (size_t r = 0; SUCCEEDED(hr) && r < roots.size(); ++r) {
      for (size_t k = 0; SUCCEEDED(hr) && k < roots[r].keys.size(); ++k) {
        hr = WriteKey(Resolve(roots[r].key), roots[r].keys[k]);
      }
    }
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT RegistryScript::Unregister(const char* script) {
  try {
    std::vector<Root> roots;
    HRESULT first = Parse(script, &roots);
    for (const auto& root : roots) {
      for (const auto& key : root.keys) {
        const HRESULT hr = RemoveKey(Resolve(root.key), key);
        if (SUCCEEDED(first)) first = hr;
      }
    }
    return first;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace quorbix
