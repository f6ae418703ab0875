#include "MenuItemKeys.h"

#include <wx/menuitem.h>
#include <wx/string.h>

#include <dlfcn.h>

#ifdef __WXGTK__
namespace {

// The few calls of the toolkit used here, from its library that the GUI library has loaded
// already; its headers are not needed for them.
struct CGtkCalls {
    void* (*binGetChild)(void*) = nullptr;
    unsigned long (*accelLabelType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    void (*setAccelWidget)(void*, void*) = nullptr;
    void* (*ref)(void*) = nullptr;
    void (*unref)(void*) = nullptr;
    void (*containerRemove)(void*, void*) = nullptr;
    void (*containerAdd)(void*, void*) = nullptr;
    void* (*boxNew)(int, int) = nullptr;
    void (*packStart)(void*, void*, int, int, unsigned) = nullptr;
    void* (*labelNew)(const char*) = nullptr;
    void* (*styleContext)(void*) = nullptr;
    void (*addClass)(void*, const char*) = nullptr;
    void (*showAll)(void*) = nullptr;

    CGtkCalls()
    {
        Resolve(binGetChild, "gtk_bin_get_child");
        Resolve(accelLabelType, "gtk_accel_label_get_type");
        Resolve(isA, "g_type_check_instance_is_a");
        Resolve(setAccelWidget, "gtk_accel_label_set_accel_widget");
        Resolve(ref, "g_object_ref");
        Resolve(unref, "g_object_unref");
        Resolve(containerRemove, "gtk_container_remove");
        Resolve(containerAdd, "gtk_container_add");
        Resolve(boxNew, "gtk_box_new");
        Resolve(packStart, "gtk_box_pack_start");
        Resolve(labelNew, "gtk_label_new");
        Resolve(styleContext, "gtk_widget_get_style_context");
        Resolve(addClass, "gtk_style_context_add_class");
        Resolve(showAll, "gtk_widget_show_all");
    }
    template <class Function>
    void Resolve(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
        m_complete = m_complete && function;
    }
    bool Complete() const { return m_complete; }

private:
    bool m_complete = true;
};

} // namespace
#endif

void ShowMenuItemKeys(wxMenuItem& item, const wxString& keys)
{
#ifdef __WXGTK__
    static const CGtkCalls gtk;
    void* menuItem = item.GetMenuItem();
    if (!gtk.Complete() || !menuItem || keys.empty())
        return;
    // The item's label keeps its mnemonic and stays what the GUI library set; it no longer shows
    // the accelerator it found. Beside it, in the toolkit's dimmed style of key texts, the keys.
    void* label = gtk.binGetChild(menuItem);
    if (!label || !gtk.isA(label, gtk.accelLabelType()))
        return;
    gtk.ref(label);
    gtk.containerRemove(menuItem, label);
    gtk.setAccelWidget(label, nullptr);
    constexpr int kHorizontal = 0;
    void* row = gtk.boxNew(kHorizontal, 24);
    gtk.packStart(row, label, true, true, 0);
    gtk.unref(label);
    void* keyText = gtk.labelNew(keys.utf8_str());
    gtk.addClass(gtk.styleContext(keyText), "dim-label");
    gtk.packStart(row, keyText, false, false, 0);
    gtk.containerAdd(menuItem, row);
    gtk.showAll(row);
#else
    wxUnusedVar(item);
    wxUnusedVar(keys);
#endif
}
