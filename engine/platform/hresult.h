// Result codes of the engine: the platform's HRESULT type and the few
// standard codes it uses, plus the engine's own failure codes.
#pragma once

#include <cstdint>

#ifdef _WIN32
// Same type as the platform's own declaration, so both may be seen together.
typedef long HRESULT;
#include <winerror.h>
#else
typedef int32_t HRESULT;
#define S_OK ((HRESULT)0x00000000)
#define S_FALSE ((HRESULT)0x00000001)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_POINTER ((HRESULT)0x80004003)
#define E_ABORT ((HRESULT)0x80004004)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

static_assert(sizeof(HRESULT) == 4, "HRESULT is 32 bits on both builds");

#define E_ENGINE_NO_MEMORY ((HRESULT)0xEBBB0001)
#define E_ENGINE_NOT_OPEN ((HRESULT)0xEBBB0002)
#define E_ENGINE_READ ((HRESULT)0xEBBB0003)
#define E_ENGINE_WRITE ((HRESULT)0xEBBB0004)
#define E_ENGINE_NOT_INITIALIZED ((HRESULT)0xEBBB0005)
#define E_ENGINE_NO_QUERY ((HRESULT)0xEBBB0006)
#define E_ENGINE_WORD_NOT_FOUND ((HRESULT)0xEBBB0007)
#define E_ENGINE_OUTPUT ((HRESULT)0xEBBB0008)
// Another index build is running, in this process (a nested call) or in another one.
#define E_ENGINE_BUSY ((HRESULT)0xEBBB0009)
