#include "platform/Direct3DRM.h"

namespace win {
namespace {

// One shared object; its reference count is kept but it is never freed, since
// callers do not release it.
class NullRetainedMode : public IDirect3DRM {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return refs_ > 0 ? --refs_ : 0; }

private:
    ULONG refs_ = 0;
};

} // namespace

HRESULT Direct3DRMCreate(IDirect3DRM** out)
{
    if (!out)
        return D3DRMERR_BADVALUE;
    static NullRetainedMode* instance = new NullRetainedMode;
    instance->AddRef();
    *out = instance;
    return D3DRM_OK;
}

} // namespace win
