// The two enumerators of the connection point machinery. Each holds a snapshot of its
// items, with a reference to every interface in them, taken when it was made.
#pragma once

#include <ocidl.h>
#include <windows.h>

namespace quorbix {

// An enumerator over count connections (each pUnk gets a reference of its own), positioned
// at the first; S_OK or E_OUTOFMEMORY.
HRESULT CreateConnectionEnumerator(const CONNECTDATA* connections, ULONG count,
                                   IEnumConnections** out);
// An enumerator over count connection points, positioned at the first; S_OK or
// E_OUTOFMEMORY.
HRESULT CreateConnectionPointEnumerator(IConnectionPoint* const* points, ULONG count,
                                        IEnumConnectionPoints** out);

}  // namespace quorbix
