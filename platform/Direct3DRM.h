// The one Direct3D Retained Mode call the program makes. Nothing of the
// interface is used, so the object it returns does nothing.
#pragma once

#include "platform/WinTypes.h"

namespace win {

using HRESULT = int32_t;
constexpr HRESULT D3DRM_OK = 0;
constexpr HRESULT D3DRMERR_BADVALUE = static_cast<HRESULT>(0x88760000u + 781);

struct IDirect3DRM {
    virtual ~IDirect3DRM() = default;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

// Stores an object that does nothing in *out and succeeds; fails for null.
HRESULT Direct3DRMCreate(IDirect3DRM** out);

} // namespace win
