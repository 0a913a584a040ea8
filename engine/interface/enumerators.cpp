#include "engine/interface/enumerators.h"

#include <new>
#include <vector>

namespace quorbix {

namespace {

struct ConnectionTraits {
  using Interface = IEnumConnections;
  using Item = CONNECTDATA;
  static const IID& Iid() { return IID_IEnumConnections; }
  static void Retain(const CONNECTDATA& item) { item.pUnk->AddRef(); }
  static void Drop(const CONNECTDATA& item) { item.pUnk->Release(); }
};

struct ConnectionPointTraits {
  using Interface = IEnumConnectionPoints;
  using Item = IConnectionPoint*;
  static const IID& Iid() { return IID_IEnumConnectionPoints; }
  static void Retain(IConnectionPoint* item) { item->AddRef(); }
  static void Drop(IConnectionPoint* item) { item->Release(); }
};

// IEnumXxx over a copied list; lives in one apartment, so its count is plain.
template <typename Traits>
class SnapshotEnumerator final : public Traits::Interface {
 public:
  using Item = typename Traits::Item;

  // Null when memory runs out; otherwise holds one reference.
  static SnapshotEnumerator* Create(const Item* items, ULONG count, ULONG position) {
    auto* e = new (std::nothrow) SnapshotEnumerator();
    if (!e) return nullptr;
    try {
      e->items_.assign(items, items + count);
    } catch (const std::bad_alloc&) {
      delete e;
      return nullptr;
    }
    for (const Item& item : e->items_) Traits::Retain(item);
    e->position_ = position;
    return e;
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, Traits::Iid())) {
      *ppv = static_cast<typename Traits::Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG refs = --refs_;
    if (refs == 0) delete this;
    return refs;
  }

  STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && position_ < items_.size()) {
      out[n] = items_[position_++];
      Traits::Retain(out[n]);
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const size_t left = items_.size() - position_;
    if (count > left) {
      position_ = items_.size();
      return S_FALSE;
    }
    position_ += count;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(typename Traits::Interface** out) override {
    if (!out) return E_POINTER;
    *out = Create(items_.data(), static_cast<ULONG>(items_.size()), static_cast<ULONG>(position_));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  SnapshotEnumerator() = default;
  ~SnapshotEnumerator() {
    for (const Item& item : items_) Traits::Drop(item);
  }

  std::vector<Item> items_;
  size_t position_ = 0;
  ULONG refs_ = 1;
};

}  // namespace

HRESULT CreateConnectionEnumerator(const CONNECTDATA* connections, ULONG count,
                                   IEnumConnections** out) {
  if (!out) return E_POINTER;
  *out = SnapshotEnumerator<ConnectionTraits>::Create(connections, count, 0);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateConnectionPointEnumerator(IConnectionPoint* const* points, ULONG count,
                                        IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = SnapshotEnumerator<ConnectionPointTraits>::Create(points, count, 0);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace quorbix
