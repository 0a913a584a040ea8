// Reading ahead in an index build: worker threads read and tokenise the next text and
// HTML documents while the calling thread commits the current one. Documents are handed
// back strictly in the order they were queued, so the commit sees exactly the sequence
// it would see reading them itself; only when the reading happens differs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/indexing/document_words.h"
#include "engine/platform/thread_group.h"
#include "engine/readers/document_types.h"
#include "engine/store/formats.h"

namespace quorbix {

class ReadAhead {
 public:
  // A queued document: its scratch record and, once read, its words.
  struct Document {
    bool recordRead = false;  // false: the list gave no record here
    bool open = false;        // the document is to be read
    ScratchRecord record;
    DocumentType type = kNotIndexed;
    DocumentWords words;
    bool done = false;  // guarded by the queue's mutex until handed back
  };

  // Room for queued documents: at most kMaxQueued (the one handed back last included), and
  // more only while their sizes together stay below kMaxQueuedBytes.
  static constexpr uint32_t kMaxQueued = 8;
  static constexpr uint64_t kMaxQueuedBytes = 4u << 20;

  // Its workers read documents through env (borrowed).
  explicit ReadAhead(Env* env);
  // Stops the workers; documents still queued are dropped unread.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Starts up to workers threads, each with its own readers and tokenizer; false when not
  // one could be started (memory or threads ran out), and the build then reads by itself.
  bool Start(int workers);
  // Whether one more document may be queued now.
  bool HasRoom() const;
  // Queues the document of record (copied) of type, to be read by a worker unless open is
  // false; recordRead false says the list gave no record here. Needs HasRoom().
  void Queue(const ScratchRecord& record, bool recordRead, bool open, DocumentType type);
  // Documents queued and not yet handed back.
  uint32_t Queued() const { return static_cast<uint32_t>(queuedTotal_ - handedTotal_); }
  // Waits until the oldest queued document has been read and hands it back; it stays
  // valid until the next call. Needs Queued() > 0.
  const Document* Next();

 private:
  struct Worker;
  void Work(Worker* worker);
  void Stop();

  Env* env_;  // not owned
  std::vector<std::unique_ptr<Worker>> workers_;
  // Joined by Stop, which may run on a thread of the client's apartment while a worker
  // waits inside a read for something that apartment must answer.
  ThreadGroup threads_;
  size_t started_ = 0;  // workers running on threads_
  // Document n of the build (counted from 0 in queue order) lives in ring_[n % kMaxQueued].
  std::unique_ptr<Document> ring_[kMaxQueued];
  uint64_t queuedTotal_ = 0;  // documents queued
  uint64_t takenTotal_ = 0;   // documents a worker has taken up (guarded by mutex_)
  uint64_t handedTotal_ = 0;  // documents handed back by Next
  bool holding_ = false;      // the last one handed back still occupies its slot
  uint64_t queuedBytes_ = 0;  // sizes of the documents queued and not handed back
  bool stopping_ = false;     // guarded by mutex_
  mutable std::mutex mutex_;
  std::condition_variable work_;  // a document was queued, or the workers must stop
  std::condition_variable read_;  // a document was read
};

}  // namespace quorbix
