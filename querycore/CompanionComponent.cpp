#include "CompanionComponent.h"

#include "platform/ComRuntime.h"

#include <sys/stat.h>

#include <thread>

std::string FindComponentLibrary(const std::string& folder, const std::string& libraryName)
{
    if (folder.empty() || folder[0] != '/' || libraryName.empty() || libraryName.find('/') != std::string::npos)
        return {};
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += libraryName;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return path;
}

bool RegisterServerDll(const std::string& path)
{
    const HRESULT hr = CallServerRegistration(path, true);
    // Why a library was refused is for the user; other failures only mean "not registered".
    if (hr != E_ACCESSDENIED)
        GetErrorInfo();
    return SUCCEEDED(hr);
}

bool IsComponentRegistered(const std::string& progId, const std::string& libraryName, const std::string& folder)
{
    SetErrorInfo(std::nullopt);
    CLSID clsid;
    if (SUCCEEDED(CLSIDFromProgID(progId, clsid)))
        return true;
    const std::string path = FindComponentLibrary(folder, libraryName);
    return !path.empty() && RegisterServerDll(path);
}

void* CreateComponentObject(const CLSID& clsid, const IID& iid, const std::string& libraryName,
                            const std::string& folder, std::chrono::milliseconds pause)
{
    void* object = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, iid, &object);
    // A registration refused because it names a library elsewhere (another installation's) is
    // replaced by this program's own, as for any other failure; the library elsewhere never runs.
    if (FAILED(hr)) {
        // Kept for the caller unless a new attempt gives its own.
        std::optional<ErrorInfo> info = GetErrorInfo();
        const std::string path = FindComponentLibrary(folder, libraryName);
        if (!path.empty() && RegisterServerDll(path)) {
            std::this_thread::sleep_for(pause);
            hr = CoCreateInstance(clsid, nullptr, iid, &object);
        } else {
            SetErrorInfo(std::move(info));
        }
    }
    if (FAILED(hr))
        throw MakeComError(hr);
    return object;
}
