#include "tests/support/fake_env.h"

#include <cstdio>
#include <cstring>

#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {

FakeEnv::FakeEnv() : EnvWrapper(Env::Default()) { Env::SetDefaultForTesting(this); }

FakeEnv::~FakeEnv() { Env::SetDefaultForTesting(nullptr); }

void FakeEnv::SetFileSize(const std::string& name, uint32_t sizeHigh, uint32_t sizeLow) {
  sizes_[name] = {sizeHigh, sizeLow};
}

void FakeEnv::AddAttributes(const std::string& name, uint32_t attributes) {
  attributes_[name] |= attributes;
}

void FakeEnv::SetUserDataFolder(const std::string& folder) {
  fakeDataFolder_ = true;
  dataFolder_ = folder;
}

bool FakeEnv::UserDataFolder(OwnPath* out) {
  if (!fakeDataFolder_) return Target()->UserDataFolder(out);
  *out = OwnPath(dataFolder_);
  return !out->empty();
}

void FakeEnv::FailOpen(const std::string& name) { failOpen_.insert(name); }

void FakeEnv::RefuseWrites(const std::string& name) { refuseWrites_.insert(name); }

void FakeEnv::ShowName(const std::string& realName, const std::string& shownName,
                       const std::string& shortName) {
  shownNames_[realName] = {shownName, shortName};
}

std::string FakeEnv::RealPath(const char* path) const {
  std::string real;
  std::string part;
  auto flush = [&]() {
    for (const auto& shown : shownNames_) {
      if (!shown.second.shortName.empty() && part == shown.second.shortName) part = shown.first;
    }
    real += part;
    part.clear();
  };
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') {
      flush();
      real += *p;
    } else {
      part += *p;
    }
  }
  flush();
  return real;
}

FILE* FakeEnv::Streamed(const std::string& name, const char* mode,
                        const std::function<FILE*(const char*)>& open) {
  if (failOpen_.count(name) != 0) return nullptr;
  if (refuseWrites_.count(name) != 0 && strchr(mode, 'w') != nullptr) {
    FILE* created = open(mode);
    if (created == nullptr) return nullptr;
    fclose(created);
    return open("rb");  // a read-only stream: every write fails
  }
  return open(mode);
}

File* FakeEnv::Opened(const std::string& name, FileMode mode,
                      const std::function<File*(FileMode)>& open) {
  if (failOpen_.count(name) != 0) return nullptr;
  if (refuseWrites_.count(name) != 0 && mode == FileMode::kCreate) {
    File* created = open(mode);
    if (created == nullptr) return nullptr;
    created->Close();
    delete created;
    return open(FileMode::kRead);  // every write fails
  }
  return open(mode);
}

FILE* FakeEnv::OpenStream(const char* shownPath, const char* mode) {
  const std::string real = RealPath(shownPath);
  return Streamed(LastPathComponent(real.c_str()), mode,
                  [&](const char* m) { return Target()->OpenStream(real.c_str(), m); });
}

FILE* FakeEnv::OpenOwnStream(const OwnPath& path, const char* mode) {
  return Streamed(LastPathComponent(path.Utf8()), mode,
                  [&](const char* m) { return Target()->OpenOwnStream(path, m); });
}

File* FakeEnv::OpenFile(const char* shownPath, FileMode mode) {
  const std::string real = RealPath(shownPath);
  return Opened(LastPathComponent(real.c_str()), mode,
                [&](FileMode m) { return Target()->OpenFile(real.c_str(), m); });
}

File* FakeEnv::OpenOwnFile(const OwnPath& path, FileMode mode) {
  return Opened(LastPathComponent(path.Utf8()), mode,
                [&](FileMode m) { return Target()->OpenOwnFile(path, m); });
}

FindHandle* FakeEnv::FindFirst(const char* pattern, FindData* data) {
  FindHandle* search = Target()->FindFirst(RealPath(pattern).c_str(), data);
  if (search != nullptr) Adjust(data);
  return search;
}

bool FakeEnv::FindNext(FindHandle* search, FindData* data) {
  if (!Target()->FindNext(search, data)) return false;
  Adjust(data);
  return true;
}

void FakeEnv::FindClose(FindHandle* search) { Target()->FindClose(search); }

PathProbe FakeEnv::ProbePath(const char* path) {
  return Target()->ProbePath(RealPath(path).c_str());
}

bool FakeEnv::DirectoryIdentity(const char* path, FileIdentity* id) {
  return Target()->DirectoryIdentity(RealPath(path).c_str(), id);
}

void FakeEnv::Adjust(FindData* data) const {
  auto shown = shownNames_.find(data->cFileName);
  if (shown != shownNames_.end()) {
    snprintf(data->cFileName, sizeof(data->cFileName), "%s", shown->second.shown.c_str());
    snprintf(data->cAlternateFileName, sizeof(data->cAlternateFileName), "%s",
             shown->second.shortName.c_str());
  }
  auto attributes = attributes_.find(data->cFileName);
  if (attributes != attributes_.end()) data->dwFileAttributes |= attributes->second;
  auto size = sizes_.find(data->cFileName);
  if (size == sizes_.end()) return;
  data->nFileSizeHigh = size->second.first;
  data->nFileSizeLow = size->second.second;
}

}  // namespace testing
}  // namespace quorbix
