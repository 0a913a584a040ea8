#include "engine/indexing/scan_folder_report.h"

#include <cstring>
#include <mutex>

namespace quorbix {

namespace {

std::mutex g_reportLock;
ScanFolderReport* g_reports = nullptr;  // guarded by g_reportLock

}  // namespace

ScanFolderReport::ScanFolderReport() {
  std::lock_guard<std::mutex> hold(g_reportLock);
  next_ = g_reports;
  g_reports = this;
}

ScanFolderReport::~ScanFolderReport() {
  std::lock_guard<std::mutex> hold(g_reportLock);
  for (ScanFolderReport** link = &g_reports; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

void ScanFolderReport::Enter(const char* dir) {
  // Once per folder and without allocating: the walk of a drive enters hundreds of
  // thousands, and a report never fails the scan.
  const size_t length = strnlen(dir, kMaxPath - 1);
  std::lock_guard<std::mutex> hold(g_reportLock);
  memcpy(folder_, dir, length);
  folder_[length] = '\0';
}

std::string ScanFolderReport::Current() {
  std::lock_guard<std::mutex> hold(g_reportLock);
  for (const ScanFolderReport* report = g_reports; report != nullptr; report = report->next_) {
    if (report->folder_[0] != '\0') return std::string(report->folder_);
  }
  return std::string();
}

}  // namespace quorbix
