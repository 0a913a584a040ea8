#include "tests/support/test_env.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/env.h"
#include "engine/store/index_location.h"

namespace quorbix {
namespace testing {

namespace fs = std::filesystem;

namespace {

bool ReadVariable(const char* name, std::string* value) {
  char buffer[4096];
  uint32_t length = Env::Default()->GetVariable(name, buffer, sizeof(buffer));
  if (length == 0 || length >= sizeof(buffer)) return false;
  value->assign(buffer, length);
  return true;
}

}  // namespace

ScopedTempDir::ScopedTempDir() {
  static std::atomic<unsigned> serial{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    std::ostringstream name;
    name << "quorbix-test-" << stamp << "-" << serial++;
    fs::path candidate = fs::temp_directory_path() / name.str();
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string ScopedTempDir::File(const std::string& name) const {
  return path_ + kPathSeparator + name;
}

ScopedIndexDirectory::ScopedIndexDirectory() {
  hadValue_ = ReadVariable(IndexLocation::kVariable, &oldValue_);
  Env::Default()->SetVariable(IndexLocation::kVariable, Path().c_str());
}

ScopedIndexDirectory::~ScopedIndexDirectory() {
  Env::Default()->SetVariable(IndexLocation::kVariable, hadValue_ ? oldValue_.c_str() : nullptr);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  hadValue_ = ReadVariable(name, &oldValue_);
  Env::Default()->SetVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
  Env::Default()->SetVariable(name_.c_str(), hadValue_ ? oldValue_.c_str() : nullptr);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::wstring& path) {
  std::error_code error;
  return fs::exists(fs::path(path), error);
}

}  // namespace testing
}  // namespace quorbix
