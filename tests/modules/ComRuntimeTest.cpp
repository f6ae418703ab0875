// The class registry, creation of objects from plugin libraries, and the query window's
// registration check and creation, with the real libTamsel.so, libraries that are not there
// or not in the module folder, and a library elsewhere that must not run.
#include "platform/ComRuntime.h"
#include "platform/SettingsStore.h"
#include "platform/com/ProviderTypesInterface.h"
#include "querycore/CompanionComponent.h"
#include "common/ErrorText.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace {

// A class ID that only these tests register and remove.
const CLSID kTestClsid{0x12345678, 0x1234, 0x4321, {1, 2, 3, 4, 5, 6, 7, 8}};

ComClassRegistration TestRegistration()
{
    // Class ID, description, versioned ProgID, ProgID and threading model, as the first test reads
    // them back from the store.
    return {kTestClsid, "Test Class", "Torvane.Test.1", "Torvane.Test", "Apartment", GUID{}};
}

std::string Canonical(const std::string& path)
{
    // Throws for a path that does not exist; it is used only on libraries that do.
    return std::filesystem::canonical(path).string();
}

std::string RegisteredPath(const CLSID& clsid)
{
    // The default value ("@") of the class's InprocServer32 key, which is empty once the class is
    // unregistered.
    return CSettingsStore::Get()
        .GetProfileString("Classes\\CLSID\\" + clsid.ToString() + "\\InprocServer32", "@")
        .utf8_string();
}

// A fresh folder holding the given library under the given name.
std::string FolderWith(const std::string& library, const std::string& name)
{
    const std::string folder = torvane::test::NewTempPath("-modules");
    std::filesystem::create_directories(folder);
    if (!library.empty())
        std::filesystem::create_symlink(library, folder + "/" + name);
    return folder + "/";
}

class ComRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with the Tamsel classes and the test class unregistered.
        CallServerRegistration(TAMSEL_LIBRARY, false);
        UnregisterComClass(TestRegistration());
        // Takes any error information left pending, so a test's checks see only what its own calls
        // set.
        GetErrorInfo();
    }
};

TEST_F(ComRuntimeTest, RegistrationWritesProgIdsAndClsidKeys)
{
    CLSID clsid;
    // Before registering, the ProgID is unknown.
    EXPECT_EQ(CLSIDFromProgID("Torvane.Test", clsid), CO_E_CLASSSTRING);
    ASSERT_EQ(RegisterComClass(TestRegistration(), "/opt/lib/libTest.so"), S_OK);
    for (const char* progId : {"Torvane.Test", "Torvane.Test.1"}) {
        ASSERT_EQ(CLSIDFromProgID(progId, clsid), S_OK) << progId;
        EXPECT_EQ(clsid, kTestClsid);
    }
    CSettingsStore& store = CSettingsStore::Get();
    const wxString key = "Classes\\CLSID\\" + kTestClsid.ToString();
    EXPECT_EQ(store.GetProfileString(key, "@"), "Test Class");
    EXPECT_EQ(store.GetProfileString(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(store.GetProfileString("Classes\\Torvane.Test", "CurVer"), "Torvane.Test.1");
    EXPECT_EQ(ProgIDFromCLSID(kTestClsid), "Torvane.Test.1");
    EXPECT_EQ(RegisteredPath(kTestClsid), "/opt/lib/libTest.so");
    // Only absolute paths are registered.
    EXPECT_EQ(RegisterComClass(TestRegistration(), "libTest.so"), E_INVALIDARG);

    ASSERT_EQ(UnregisterComClass(TestRegistration()), S_OK);
    EXPECT_EQ(CLSIDFromProgID("Torvane.Test.1", clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(RegisteredPath(kTestClsid), "");
}

TEST_F(ComRuntimeTest, PluginRegistersItselfAndCreatesItsObject)
{
    ASSERT_EQ(CallServerRegistration(TAMSEL_LIBRARY, true), S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(kProviderTypesProgID, clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_ProviderTypes);
    EXPECT_EQ(RegisteredPath(CLSID_ProviderTypes), Canonical(TAMSEL_LIBRARY));
    EXPECT_EQ(ProgIDFromCLSID(CLSID_ProviderTypes), kProviderTypesVersionedProgID);

    ComPtr<IProviderTypes> types;
    ASSERT_EQ(CoCreateInstance(CLSID_ProviderTypes, nullptr, IID_IProviderTypes, types.AsOut()), S_OK);
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(types.QueryInterface(IID_ISupportErrorInfo, support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IProviderTypes), S_OK);
    // Error information is offered for IProviderTypes only, not for IDispatch.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    ComPtr<IClassFactory> notOffered;
    EXPECT_EQ(types.QueryInterface(IID_IClassFactory, notOffered), E_NOINTERFACE);

    // A null connection: E_POINTER and no error information.
    EXPECT_EQ(types->Display(nullptr), E_POINTER);
    // A null-pointer refusal sets no error information, unlike the loader's refusals in the next
    // test.
    EXPECT_FALSE(GetErrorInfo());

    ComPtr<IUnknown> aggregated;
    // Passing an outer IUnknown asks for aggregation, which the class refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_ProviderTypes, types.Get(), IID_IUnknown, aggregated.AsOut()),
              CLASS_E_NOAGGREGATION);

    // The library may go only when its last object has.
    void* handle = dlopen(TAMSEL_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(canUnload);
    // While both types and support are alive, the library cannot go. Once both are released, it
    // can.
    EXPECT_EQ(canUnload(), S_FALSE);
    types.Release();
    support.Release();
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(handle);
    // Frees the library now that DllCanUnloadNow says it may go.
    CoFreeUnusedLibraries();

    ASSERT_EQ(CallServerRegistration(TAMSEL_LIBRARY, false), S_OK);
    EXPECT_EQ(CLSIDFromProgID(kProviderTypesProgID, clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_ProviderTypes, nullptr, IID_IProviderTypes, types.AsOut()),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ComRuntimeTest, LoaderFailuresComeBackWithErrorInformation)
{
    const std::string modules = std::filesystem::canonical(GetModuleFolder()).string();
    const struct {
        const char* name;
        std::string library;
        HRESULT hr;
        std::string reason;
    } cases[] = {
        {"library elsewhere", "/nonexistent/libTamsel.so", E_ACCESSDENIED,
         "it is not in the program's module folder " + modules},
        {"a test library elsewhere", Canonical(BROKEN_LIBRARY), E_ACCESSDENIED,
         "it is not in the program's module folder " + modules},
        {"relative path", "libTamsel.so", E_ACCESSDENIED, "the registered path is not absolute"},
        {"library missing from the module folder", modules + "/libNoSuchPlugin.so", HRESULT_MOD_NOT_FOUND,
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RegisterComClass(TestRegistration(), "/placeholder"), S_OK);
        CSettingsStore::Get().WriteProfileString("Classes\\CLSID\\" + kTestClsid.ToString() + "\\InprocServer32",
                                                 "@", wxString::FromUTF8(c.library));
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(kTestClsid, nullptr, IID_IUnknown, object.AsOut()), c.hr) << c.name;
        EXPECT_FALSE(object);
        const auto info = GetErrorInfo();
        ASSERT_TRUE(info) << c.name;
        // The source is the registered path as written, not canonicalized.
        EXPECT_EQ(info->source, c.library) << c.name;
        EXPECT_EQ(info->description, "Cannot load " + c.library + ": " + c.reason) << c.name;
        // Error information is handed out once; a second read finds none.
        EXPECT_FALSE(GetErrorInfo()) << "taken once";
    }
    // Registration loads through the same checks.
    EXPECT_EQ(CallServerRegistration(Canonical(BROKEN_LIBRARY), true), E_ACCESSDENIED);
    // Takes the refusal's error information so it does not carry on into the next test.
    GetErrorInfo();
}

TEST_F(ComRuntimeTest, LibrariesAreLookedForInTheGivenFolderOnly)
{
    const std::string withTamsel = FolderWith(TAMSEL_LIBRARY, kProviderTypesLibrary);
    // The returned path is folder plus name, not resolved through the symbolic link.
    EXPECT_EQ(FindComponentLibrary(withTamsel, kProviderTypesLibrary), withTamsel + kProviderTypesLibrary);
    EXPECT_EQ(FindComponentLibrary(withTamsel, "libFerrow.so"), "");
    // Relative folders and names that climb out with "../" find nothing.
    EXPECT_EQ(FindComponentLibrary("relative/", kProviderTypesLibrary), "");
    EXPECT_EQ(FindComponentLibrary(withTamsel, "../" + std::string(kProviderTypesLibrary)), "");

    // Not registered and not there; a copy there, but in a folder that is not the module folder.
    EXPECT_FALSE(IsComponentRegistered(kProviderTypesProgID, kProviderTypesLibrary, FolderWith("", "")));
    const std::string withCopy = FolderWith("", "");
    std::filesystem::copy_file(TAMSEL_LIBRARY, withCopy + kProviderTypesLibrary);
    // A copy in a folder that is not the module folder is refused before it loads, so it does not
    // register.
    EXPECT_FALSE(IsComponentRegistered(kProviderTypesProgID, kProviderTypesLibrary, withCopy));
    const auto refusal = GetErrorInfo();
    ASSERT_TRUE(refusal) << "the refusal comes back with its reason";
    EXPECT_EQ(refusal->description, "Cannot load " + withCopy + kProviderTypesLibrary +
                                        ": it is not in the program's module folder " +
                                        std::filesystem::canonical(GetModuleFolder()).string());
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(kProviderTypesProgID, clsid), CO_E_CLASSSTRING);
    // A library that is not there, or one that registers, leaves no error information.
    EXPECT_FALSE(IsComponentRegistered(kProviderTypesProgID, kProviderTypesLibrary, FolderWith("", "")));
    EXPECT_FALSE(GetErrorInfo());

    // Not registered but in the module folder: it registers itself.
    EXPECT_TRUE(IsComponentRegistered(kProviderTypesProgID, kProviderTypesLibrary, GetModuleFolder()));
    EXPECT_EQ(CLSIDFromProgID(kProviderTypesProgID, clsid), S_OK);
    // Registered: no folder needed.
    EXPECT_TRUE(IsComponentRegistered(kProviderTypesProgID, kProviderTypesLibrary, FolderWith("", "")));
}

TEST_F(ComRuntimeTest, CreationRegistersAgainAndRetriesOnce)
{
    // A registration left behind by a library of the module folder that is gone.
    ASSERT_EQ(CallServerRegistration(TAMSEL_LIBRARY, true), S_OK);
    // A path inside the module folder where no file exists.
    const std::string gone = std::filesystem::canonical(GetModuleFolder()).string() + "/libTamselOld.so";
    CSettingsStore::Get().WriteProfileString(
        "Classes\\CLSID\\" + CLSID_ProviderTypes.ToString() + "\\InprocServer32", "@", gone);

    const std::string empty = FolderWith("", "");
    try {
        // With an empty folder nothing can register again, so the failure on the stale path
        // propagates as a _com_error carrying that path's error information.
        CreateComponent<IProviderTypes>(CLSID_ProviderTypes, IID_IProviderTypes, kProviderTypesLibrary, empty, 0ms);
        FAIL() << "created from a library that is not there";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), HRESULT_MOD_NOT_FOUND);
        const wxString text = GetComErrorText(e);
        // The text starts with the HRESULT in hex, then the system's message, then the source and
        // the description.
        EXPECT_TRUE(text.StartsWith("HRESULT: 0x8007007e; Error: ")) << text;
        EXPECT_NE(text.Find("\nSource: " + gone + "; Description: Cannot load " + gone), wxNOT_FOUND) << text;
    }

    ComPtr<IProviderTypes> types = CreateComponent<IProviderTypes>(
        CLSID_ProviderTypes, IID_IProviderTypes, kProviderTypesLibrary, GetModuleFolder(), 0ms);
    ASSERT_TRUE(types);
    EXPECT_EQ(types->Display(nullptr), E_POINTER);
    EXPECT_EQ(RegisteredPath(CLSID_ProviderTypes), Canonical(TAMSEL_LIBRARY));
}

TEST_F(ComRuntimeTest, ARegistrationNamingALibraryElsewhereRunsNothingAndGivesWayToTheOwnFolders)
{
    // The marker library, which marks that it was loaded, registered from elsewhere for the
    // provider types class, as another installation would register its own.
    const std::string folder = FolderWith("", "");
    const std::string planted = folder + kProviderTypesLibrary;
    std::filesystem::copy_file(MARKER_LIBRARY, planted);
    const std::string marker = folder + "loaded";
    // Tells the marker library where to write its mark when loaded.
    setenv("TORVANE_TEST_MARKER", marker.c_str(), 1);
    // The full text GetComErrorText gives for the refusal of the planted path.
    const std::string refusal = "HRESULT: 0x80070005; Error: Access is denied.\nSource: " + planted +
                                "; Description: Cannot load " + planted + ": it is not in the program's module folder " +
                                std::filesystem::canonical(GetModuleFolder()).string();

    const struct {
        const char* name;
        std::string ownFolder;
        bool created;
    } cases[] = {
        // The own folder's library registers in its place, and the object is made from it.
        {"own library there", GetModuleFolder(), true},
        // Nothing of its own to register: the refusal is told, the registration left alone.
        {"no own library", FolderWith("", ""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CallServerRegistration(TAMSEL_LIBRARY, true), S_OK);
        CSettingsStore::Get().WriteProfileString(
            "Classes\\CLSID\\" + CLSID_ProviderTypes.ToString() + "\\InprocServer32", "@", planted);
        // This holds in both cases because the ProgID stays registered even though its path is
        // planted.
        ASSERT_TRUE(IsComponentRegistered(kProviderTypesProgID, kProviderTypesLibrary, c.ownFolder));
        try {
            ComPtr<IProviderTypes> types = CreateComponent<IProviderTypes>(
                CLSID_ProviderTypes, IID_IProviderTypes, kProviderTypesLibrary, c.ownFolder, 0ms);
            EXPECT_TRUE(c.created);
            ASSERT_TRUE(types);
            EXPECT_EQ(types->Display(nullptr), E_POINTER);
            EXPECT_EQ(RegisteredPath(CLSID_ProviderTypes), Canonical(TAMSEL_LIBRARY));
        } catch (const _com_error& e) {
            EXPECT_FALSE(c.created) << GetComErrorText(e);
            EXPECT_EQ(e.Error(), E_ACCESSDENIED);
            EXPECT_EQ(GetComErrorText(e), refusal);
            // With nothing to register in its place, the planted path stays in the key.
            EXPECT_EQ(RegisteredPath(CLSID_ProviderTypes), planted);
        }
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted library ran";
    }

    // What the refusal kept from running: loaded, the library marks it.
    void* handle = dlopen(planted.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    dlclose(handle);
    EXPECT_TRUE(std::filesystem::exists(marker));
    // Removes the variable so later tests do not inherit it.
    unsetenv("TORVANE_TEST_MARKER");
}

} // namespace
