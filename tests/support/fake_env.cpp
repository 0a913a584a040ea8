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

bool FakeEnv::UserDataFolder(char* out, uint32_t size) {
  if (!fakeDataFolder_) return Target()->UserDataFolder(out, size);
  if (dataFolder_.empty() || dataFolder_.size() >= size) return false;
  memcpy(out, dataFolder_.c_str(), dataFolder_.size() + 1);
  return true;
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

FILE* FakeEnv::OpenStream(const char* shownPath, const char* mode) {
  const std::string real = RealPath(shownPath);
  const char* path = real.c_str();
  std::string name = LastPathComponent(path);
  if (failOpen_.count(name) != 0) return nullptr;
  if (refuseWrites_.count(name) != 0 && strchr(mode, 'w') != nullptr) {
    FILE* created = Target()->OpenStream(path, mode);
    if (created == nullptr) return nullptr;
    fclose(created);
    return Target()->OpenStream(path, "rb");  // a read-only stream: every write fails
  }
  return Target()->OpenStream(path, mode);
}

File* FakeEnv::OpenFile(const char* shownPath, FileMode mode) {
  const std::string real = RealPath(shownPath);
  const char* path = real.c_str();
  std::string name = LastPathComponent(path);
  if (failOpen_.count(name) != 0) return nullptr;
  if (refuseWrites_.count(name) != 0 && mode == FileMode::kCreate) {
    File* created = Target()->OpenFile(path, mode);
    if (created == nullptr) return nullptr;
    created->Close();
    delete created;
    return Target()->OpenFile(path, FileMode::kRead);  // every write fails
  }
  return Target()->OpenFile(path, mode);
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
