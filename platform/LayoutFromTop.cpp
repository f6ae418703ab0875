#include "LayoutFromTop.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <dlfcn.h>

void LayoutFromTop(wxWindow& window)
{
#ifdef __WXGTK__
    // The toolkit's own library is already loaded by the GUI library; its headers are not
    // needed for two calls.
    using QueueAllocate = void (*)(void*);
    using GetParent = void* (*)(void*);
    static const auto queueAllocate = reinterpret_cast<QueueAllocate>(dlsym(RTLD_DEFAULT, "gtk_widget_queue_allocate"));
    static const auto getParent = reinterpret_cast<GetParent>(dlsym(RTLD_DEFAULT, "gtk_widget_get_parent"));
    if (!queueAllocate || !getParent)
        return;
    // Each mark stops where a window already carries one, so every window on the way gets its
    // own; the top-level window's last of them starts the layout pass.
    for (void* widget = window.GetHandle(); widget; widget = getParent(widget))
        queueAllocate(widget);
#else
    wxUnusedVar(window);
#endif
}
