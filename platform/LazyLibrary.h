// A shared library opened when it is first needed instead of at start-up. A library linked in is
// loaded, with every library it needs in turn, and bound on each start of the program, though
// only a rarely used command may need it (the print system's client, the workbook writer, the XML
// transformer): that is time a person waits for the first window and a batch run for its first
// row.
//
// The library is looked for where the dynamic loader would look for it from the object that holds
// this code (LD_LIBRARY_PATH, its run path, the system's folders), and taken from the first place
// that holds it under the rule for plugins (TrustedPlace.h): a copy in a folder others can write,
// such as a program folder opened to a group, or one others can write itself, is passed over.
// The program's run path names its own folder, which the loader would search first for a bare name.
//
// Thread contract: any thread; the library opens once, on the first call that needs it, and stays
// open for the life of the process. Errors: none thrown; a library that cannot be opened, or a
// function it lacks, yields nullptr, and Error() says why.
#pragma once

#include <mutex>
#include <string>
#include <type_traits>

// Each shared library and program that uses it has its own copy (it comes from a static
// library), kept out of their interfaces: exported, a program would be bound to whichever shared
// library offered it first, and load that library for it.
class [[gnu::visibility("hidden")]] CLazyLibrary {
public:
    // `soname` is the library's file name as the dynamic loader looks it up ("libcups.so.2").
    // With `global` its symbols, and those of the libraries it needs, join the program's global
    // scope, as for a library linked in: a definition in the program takes precedence over one
    // in the library, and a lookup of the next definition (RTLD_NEXT) finds the library's.
    explicit CLazyLibrary(const char* soname, bool global = false) : m_soname(soname), m_global(global) {}
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // The function of that name as the given type, or nullptr.
    template <class Function>
    Function* Get(const char* name)
    {
        return reinterpret_cast<Function*>(Symbol(name));
    }

    // Sets `call`, a pointer to a function (or to a variable) of the library, to the one of that
    // name; false, with the reason in Error(), when there is none.
    template <class Call>
    bool Find(Call& call, const char* name)
    {
        call = Get<std::remove_pointer_t<Call>>(name);
        return call != nullptr;
    }

    // Why the library or the last function asked for could not be found; empty when it was.
    std::string Error();

private:
    void* Symbol(const char* name);

    const char* m_soname;
    bool m_global;
    std::once_flag m_opened;
    void* m_handle = nullptr;
    std::mutex m_lock;
    std::string m_error;
};
