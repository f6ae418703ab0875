#include "LazyLibrary.h"

#include <dlfcn.h>

void* CLazyLibrary::Symbol(const char* name)
{
    std::call_once(m_opened, [this] {
        m_handle = dlopen(m_soname, RTLD_NOW | (m_global ? RTLD_GLOBAL : RTLD_LOCAL));
        if (!m_handle) {
            const char* error = dlerror();
            std::lock_guard<std::mutex> hold(m_lock);
            m_error = error ? error : m_soname;
        }
    });
    if (!m_handle)
        return nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    dlerror();
    void* symbol = dlsym(m_handle, name);
    if (!symbol) {
        const char* error = dlerror();
        m_error = error ? error : name;
    } else {
        m_error.clear();
    }
    return symbol;
}

std::string CLazyLibrary::Error()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_error;
}
