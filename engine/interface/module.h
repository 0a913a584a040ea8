// The engine library's process-wide state: its module handle, the lock count that says
// whether it may be unloaded, and the class object of Engine.
#pragma once

#include <unknwn.h>
#include <windows.h>

namespace quorbix {
namespace module {

// On loading: remembers the library's handle. The lock count starts at 0.
void Attach(HINSTANCE instance);
// On unloading: releases the class object if one was made.
void Detach();
HINSTANCE Instance();

// Atomic changes of the lock count: one per live engine object and per LockServer(TRUE).
void Lock();
void Unlock();
LONG LockCount();

// The class object of Engine with a reference for the caller. It is made on the first
// call, once however many threads ask at the same time. S_OK or E_OUTOFMEMORY.
HRESULT GetClassFactory(IClassFactory** out);

}  // namespace module
}  // namespace quorbix
