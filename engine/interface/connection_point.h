// The connection point of one outgoing dispinterface: sinks connect in slots (the cookie
// is the slot number plus one, freed slots are reused first) and every event goes to each
// connected sink in slot order.
#pragma once

#include <ocidl.h>
#include <windows.h>

#include <vector>

namespace quorbix {

class ConnectionPoint : public IConnectionPoint {
 public:
  // A point for the dispinterface iid, part of container; its reference counting is that
  // of owner (the containing object's controlling unknown). Neither is owned.
  ConnectionPoint(IConnectionPointContainer* container, IUnknown* owner, REFIID iid);
  // Releases the sinks still connected.
  ~ConnectionPoint();

  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  // Calls IDispatch::Invoke(dispid, DISPATCH_METHOD, one VT_I4 argument value) on every
  // connected sink, first slot first, holding a reference to each for the call. What the
  // sinks return is ignored; one that fails does not stop the others.
  void Fire(DISPID dispid, LONG value);

  // IUnknown: answers IUnknown and IConnectionPoint; the count is the owner's.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IConnectionPoint.
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // Connects sink, which must answer the dispinterface: CONNECT_E_CANNOTCONNECT otherwise.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that names no connected sink.
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

 private:
  IConnectionPointContainer* container_;
  IUnknown* owner_;
  IID iid_;
  std::vector<IDispatch*> sinks_;  // slot i has cookie i + 1; null when free
};

}  // namespace quorbix
