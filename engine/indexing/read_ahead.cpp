#include "engine/indexing/read_ahead.h"

#include <chrono>
#include <new>

#include "engine/indexing/word_scanner.h"
#include "engine/platform/apartment_wait.h"
#include "engine/platform/thread_error_mode.h"
#include "engine/readers/html_reader.h"
#include "engine/readers/text_reader.h"

namespace quorbix {

namespace {
// How often a wait for a document read ahead lets the apartment's messages through.
constexpr int kDispatchEveryMs = 50;
}  // namespace

// What one worker thread reads with: readers and a tokenizer of its own.
struct ReadAhead::Worker {
  explicit Worker(Env* env) : text(env), html(env) {}

  CountingReader<TextReader> text;
  CountingReader<HtmlReader> html;
  Tokenizer tokenizer;

  TokenCounter* ReaderFor(DocumentType type) {
    return type == kHtmlDocument ? static_cast<TokenCounter*>(&html) : &text;
  }
};

ReadAhead::ReadAhead(Env* env) : env_(env) {}

ReadAhead::~ReadAhead() { Stop(); }

bool ReadAhead::Start(int workers) {
  for (std::unique_ptr<Document>& document : ring_) {
    document.reset(new (std::nothrow) Document());
    if (document == nullptr) return false;
  }
  try {
    workers_.reserve(static_cast<size_t>(workers));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < workers; ++i) {
    workers_.emplace_back(new (std::nothrow) Worker(env_));  // room was reserved
    if (workers_.back() == nullptr) {
      workers_.pop_back();
      break;
    }
    Worker* worker = workers_.back().get();
    if (!threads_.Start([this, worker] { Work(worker); })) {
      workers_.pop_back();
      break;
    }
    ++started_;
  }
  return started_ > 0;
}

bool ReadAhead::HasRoom() const {
  return Queued() + (holding_ ? 1 : 0) < kMaxQueued && queuedBytes_ < kMaxQueuedBytes;
}

void ReadAhead::Queue(const ScratchRecord& record, bool recordRead, bool open, DocumentType type) {
  Document* document = ring_[queuedTotal_ % kMaxQueued].get();
  document->recordRead = recordRead;
  document->open = recordRead && open;
  document->record = record;
  document->type = type;
  document->words.Clear();
  const uint32_t size = document->open ? record.findData.nFileSizeLow : 0;
  std::lock_guard<std::mutex> lock(mutex_);
  document->done = !document->open;
  queuedBytes_ += size;
  ++queuedTotal_;
  work_.notify_one();
}

const ReadAhead::Document* ReadAhead::Next() {
  Document* document = ring_[handedTotal_ % kMaxQueued].get();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The build may run on a thread of a single-threaded apartment (the client's): what is
    // sent to it is dispatched while a slow document keeps it waiting.
    while (!read_.wait_for(lock, std::chrono::milliseconds(kDispatchEveryMs),
                           [document] { return document->done; })) {
      lock.unlock();
      DispatchApartmentMessages();
      lock.lock();
    }
  }
  queuedBytes_ -= document->open ? document->record.findData.nFileSizeLow : 0;
  ++handedTotal_;
  holding_ = true;
  return document;
}

void ReadAhead::Work(Worker* worker) {
  ScopedThreadErrorMode noErrorBoxes;  // a document on a drive without its medium
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || takenTotal_ < queuedTotal_; });
    if (stopping_) return;
    Document* document = ring_[takenTotal_++ % kMaxQueued].get();
    if (!document->open) continue;
    lock.unlock();
    document->words.Read(&worker->tokenizer, worker->ReaderFor(document->type),
                         document->record.path, document->record.findData.nFileSizeHigh,
                         document->record.findData.nFileSizeLow);
    lock.lock();
    document->done = true;
    read_.notify_all();
  }
}

void ReadAhead::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    work_.notify_all();
  }
  threads_.JoinAll();
  started_ = 0;
  workers_.clear();
}

}  // namespace quorbix
