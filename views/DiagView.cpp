/*
 * Ties a view to the dialog it is drawn in. OpenInDiag works out the free rectangle, has the
 * driver open a view there and hands it to AttachView, which records owner and dialog and hooks
 * paint and resize; DetachView takes the hooks out and saves the window position. The hooks carry
 * the bare view pointer, so DetachView has to run before the view is freed.
 */
#include "views/DiagView.h"

#include "platform/Window.h"

namespace views {

ViewRect DiagViewRect(const diag::DiagInfo* diag, int32_t widthMultiple)
{
    const win::RECT& c = diag->clientRect;
    return ViewRectangle(c.right - c.left, c.top, c.bottom, diag->controlsBottom, widthMultiple);
}

bool SaveWindowRect(win::HWND window, int32_t rect[4])
{
    win::RECT r;
    if (!window || !win::GetWindowRect(window, &r))
        return false;
    rect[0] = r.left, rect[1] = r.top, rect[2] = r.right, rect[3] = r.bottom;
    return true;
}

ViewInfo* AttachView(ViewInfo* view, diag::DisplayInfo* owner, diag::DiagInfo* diag, diag::PaintCallback paint)
{
    if (!view)
        return nullptr;
    view->owner = owner;
    view->diag = diag;
    if (diag::ProcInfo* info = diag->procInfo; info && !diag->embeddedDisplay) {
        info->paint = paint;
        info->paintArgument = view;
        info->resize = [](void* v) { ResizeView(static_cast<ViewInfo*>(v)); };
    }
    return view;
}

ViewInfo* OpenInDiag(diag::DisplayInfo* owner, diag::DiagInfo* diag, int32_t widthMultiple, OpenViewAtRect open,
                     diag::PaintCallback paint)
{
    if (!diag || !diag->window)
        return nullptr;
    const ViewRect r = DiagViewRect(diag, widthMultiple);
    return AttachView(open(r.x, r.y, r.width, r.height, diag->window), owner, diag, paint);
}

void DetachView(ViewInfo* view)
{
    // Cleared only while the hooks still carry this view; if another view has hooked the dialog
    // since, its hooks stay.
    if (diag::DiagInfo* d = view->diag; d && d->procInfo && d->procInfo->paintArgument == view) {
        d->procInfo->paint = nullptr;
        d->procInfo->paintArgument = nullptr;
        d->procInfo->resize = nullptr;
    }
    // The dialog's handle is null once it was closed; the view's copy would be stale.
    win::HWND window = view->diag ? view->diag->window : view->window;
    if (view->owner)
        SaveWindowRect(window, view->owner->savedDialogRect);
}

} // namespace views
