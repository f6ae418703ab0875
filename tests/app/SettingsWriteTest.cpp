// Writes of the settings store on a file in the plain form: the file written is, byte for byte,
// what the library's own file object makes of the same file and the same change, and the store
// reads back what a fresh start reads from it.
#include "TempEnvironment.h"

#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

extern CTempEnvironment* g_env;

namespace {

// One operation of a change. Only Write uses value, and DeleteSection ignores key. Read and
// DeleteSection each push exactly one answer, so both runners produce answer lists of the same
// length in the same order.
struct Step {
    enum Kind { Write, Delete, DeleteSection, Read } kind;
    wxString section;
    wxString key;
    wxString value;
};

// Turns a store section name into the library's absolute path by replacing backslashes with
// slashes. For example, section "Grid\\Print" with key "c" gives "/Grid/Print/c". An empty key
// gives only the group path, which DeleteSection needs. "A\\\\B" becomes "/A//B", and the last
// case expects the library to write it as [A/B].
wxString PathOf(const wxString& section, const wxString& key = wxString())
{
    wxString path = "/" + section;
    path.Replace("\\", "/");
    return key.empty() ? path : path + "/" + key;
}

// The steps on the library's file object; what the reads and section deletions answered.
std::string LibraryWrites(const std::string& file, const std::vector<Step>& steps, std::vector<wxString>& answers)
{
    // Silences wx logging for the whole function, so anything the library logs while parsing odd
    // input prints nothing during the test.
    wxLogNull quiet;
    // Reads from an in-memory copy of the starting bytes. The library's object never touches the
    // file the store writes, so the two results come about independently.
    wxMemoryInputStream in(file.data(), file.size());
    wxFileConfig config(in);
    // wxFileConfig expands environment variables on read by default. Turning that off makes Read
    // answer the value as stored, the same text the store is compared against.
    config.SetExpandEnvVars(false);
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Write: config.Write(PathOf(step.section, step.key), step.value); break;
        // The false argument keeps a group alive after its last entry is deleted. The case that
        // deletes y and then writes w relies on this: the section stays, and the new key goes
        // first.
        case Step::Delete: config.DeleteEntry(PathOf(step.section, step.key), false); break;
        // DeleteGroup's result becomes "had" or "none", matching what StoreWrites records from
        // editor.DeleteSection.
        case Step::DeleteSection: answers.push_back(config.DeleteGroup(PathOf(step.section)) ? "had" : "none"); break;
        // A missing key reads as an empty string, so Read steps on absent sections still add one
        // answer.
        case Step::Read: answers.push_back(config.Read(PathOf(step.section, step.key), wxString())); break;
        }
    }
    // Save writes the whole file into memory. The length is taken first, so the string is sized
    // exactly and compared byte for byte with the file on disk.
    wxMemoryOutputStream out;
    config.Save(out);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The steps as one change of the store.
bool StoreWrites(CSettingsStore& store, const std::vector<Step>& steps, std::vector<wxString>& answers)
{
    // Every step runs inside a single Update, so the whole list is one change of the store.
    // Answers are appended in step order, which lines them up with LibraryWrites' list.
    return store.Update([&](CSettingsStore::Editor& editor) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Write: editor.WriteString(step.section, step.key, step.value); break;
            case Step::Delete: editor.DeleteKey(step.section, step.key); break;
            case Step::DeleteSection: answers.push_back(editor.DeleteSection(step.section) ? "had" : "none"); break;
            case Step::Read: answers.push_back(editor.GetString(step.section, step.key)); break;
            }
        }
    });
}

} // namespace

TEST(SettingsWrites, APlainFileIsWrittenAsTheLibraryWritesIt)
{
    // A value that starts with a tab and holds quotes. The expected bytes show it quoted, with the
    // tab as \t and each quote as \".
    const wxString tabbed = "\tGO \"x\"";
    struct Case {
        const char* name;
        std::string file;
        std::vector<Step> steps;
        const char* expected; // null where the library's bytes depend on the locale
    } cases[] = {
        {"a changed value rewrites its own line only", "; typed\n[Configure]\nBeep=0\nCache\\ Size=100\n",
         {{Step::Write, "Configure", "Beep", "1"}}, "; typed\n[Configure]\nBeep=1\nCache\\ Size=100\n"},
        {"the same value leaves the line as typed", "[Configure]\nBeep=  1\n", {{Step::Write, "Configure", "Beep", "1"}},
         "[Configure]\nBeep=  1\n"},
        {"a key keeps the name the file gives it", "[Configure]\nBeep=1\n", {{Step::Write, "CONFIGURE", "beep", "2"}},
         "[Configure]\nBeep=2\n"},
        {"a new key goes after the last key of its section", "[A]\nx=1\n; note\n[B]\ny=2\n",
         {{Step::Write, "A", "z", "3"}}, "[A]\nx=1\nz=3\n; note\n[B]\ny=2\n"},
        {"a new section goes after the last section", "[A]\nx=1\n[B]\ny=2\n; end\n",
         {{Step::Write, "C", "k", "v"}}, "[A]\nx=1\n[B]\ny=2\n[C]\nk=v\n; end\n"},
        {"a new section below a section named only in paths", "[Grid/Export]\na=1\n[Other]\nb=2\n",
         {{Step::Write, "Grid\\Print", "c", "3"}}, "[Grid/Export]\na=1\n[Grid/Print]\nc=3\n[Other]\nb=2\n"},
        {"a new section of a file of nested sections only goes first", "[A/B]\nx=1\n",
         {{Step::Write, "C", "k", "v"}}, "[C]\nk=v\n[A/B]\nx=1\n"},
        {"new sections on a new path get a header each", "[A]\nx=1\n",
         {{Step::Write, "B\\C", "k", "v"}}, "[A]\nx=1\n[B]\n[B/C]\nk=v\n"},
        {"a deleted key's line goes", "[A]\nx=1\ny=2\nz=3\n", {{Step::Delete, "A", "y", ""}}, "[A]\nx=1\nz=3\n"},
        {"after the last key is deleted below a comment, a new key goes first",
         "[A]\nx=1\n; c\ny=2\n", {{Step::Delete, "A", "y", ""}, {Step::Write, "A", "w", "3"}}, "[A]\nw=3\nx=1\n; c\n"},
        {"a deleted section takes its keys and the sections below, not its comments",
         "[A]\nx=1\n; kept\n[A/B]\ny=2\n[C]\nz=3\n", {{Step::DeleteSection, "A", "", ""}}, "; kept\n[C]\nz=3\n"},
        {"after the last section is deleted, a new one follows the one before",
         "[A]\nx=1\n[B]\ny=2\n; end\n", {{Step::DeleteSection, "B", "", ""}, {Step::Write, "C", "k", "v"}},
         "[A]\nx=1\n[C]\nk=v\n; end\n"},
        {"a section's last section is searched for no further up than its header",
         "[A/X]\nx=1\n[A]\na=1\n[A/B]\nb=2\n; end\n",
         {{Step::DeleteSection, "A\\B", "", ""}, {Step::Write, "A\\C", "k", "v"}},
         "[A/X]\nx=1\n[A]\na=1\n[A/C]\nk=v\n; end\n"},
        {"a section only read is there to delete, and the file stays", "[A]\nx=1\n",
         {{Step::Read, "Q", "k", ""}, {Step::DeleteSection, "Q", "", ""}, {Step::DeleteSection, "R", "", ""}},
         "[A]\nx=1\n"},
        {"a missing key deleted changes nothing", "[A]\nx=1\n", {{Step::Delete, "A", "y", ""}}, "[A]\nx=1\n"},
        {"values the store escapes and quotes", "[Configure]\nBeep=1\n",
         {{Step::Write, "Configure", "Batch Separator", tabbed},
          {Step::Write, "Configure", "Lines", "a\nb\rc\\d \"e\""},
          {Step::Write, "Configure", "Lead", " blank first"},
          {Step::Write, "Configure", "Quote", "\"quoted"},
          {Step::Write, "Configure", "Empty", ""},
          {Step::Write, "Configure", "Text", wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC")}},
         "[Configure]\nBeep=1\nBatch\\ Separator=\"\\tGO \\\"x\\\"\"\nLines=a\\nb\\rc\\\\d \"e\"\nLead=\" blank first\"\n"
         "Quote=\"\\\"quoted\"\nEmpty=\nText=caf\xC3\xA9 \xE2\x82\xAC\n"},
        {"names the store escapes", "[Configure]\nBeep=1\n",
         {{Step::Write, "Find [Options]", "a=b;c #d", "1"}, {Step::Write, "Configure", "Max Files", "4"}},
         "[Configure]\nBeep=1\nMax\\ Files=4\n[Find\\ \\[Options\\]]\na\\=b\\;c\\ \\#d=1\n"},
        {"names beyond ASCII", "[Configure]\nBeep=1\n",
         {{Step::Write, wxString::FromUTF8("Caf\xC3\xA9"), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"), "1"}}, nullptr},
        {"blank lines are left out and the last line gets its end", "[A]\n\nx=1\n\n\n[B]\ny=2",
         {{Step::Write, "B", "z", "3"}}, "[A]\nx=1\n[B]\ny=2\nz=3\n"},
        {"a key holding a slash is the library's, the steps before it kept", "[A]\nx=1\n",
         {{Step::Write, "A", "y", "2"}, {Step::Read, "P", "k", ""}, {Step::Write, "A", "s/t", "3"},
          {Step::DeleteSection, "P", "", ""}},
         "[A]\nx=1\ny=2\n[A/s]\nt=3\n"},
        {"a section with an empty part is the library's", "[A]\nx=1\n", {{Step::Write, "A\\\\B", "k", "v"}},
         "[A]\nx=1\n[A/B]\nk=v\n"},
    };
    // Numbers each case's file (write-1.conf, write-2.conf, …), so no case opens a file another
    // case left behind.
    int counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = g_env->Path("write-" + std::to_string(++counter) + ".conf");
        // The file exists with the case's bytes before the store opens it, so the store starts
        // from exactly what the library's object was given.
        WriteWholeFile(path, c.file);
        CSettingsStore store(path);
        std::vector<wxString> libraryAnswers;
        const std::string library = LibraryWrites(c.file, c.steps, libraryAnswers);
        std::vector<wxString> storeAnswers;
        // ASSERT ends the whole test, not only this case, if the store reports the change failed.
        // A failed write would make every later comparison for the case meaningless.
        ASSERT_TRUE(StoreWrites(store, c.steps, storeAnswers));
        EXPECT_EQ(ReadWholeFile(path), library);
        EXPECT_EQ(storeAnswers, libraryAnswers);
        // Only the non-ASCII names case leaves expected null. Its file is checked against the
        // library alone.
        if (c.expected) {
            EXPECT_EQ(library, c.expected);
        }
        // What the store reads now is what the next start reads from the file.
        CSettingsStore next(path);
        for (const Step& step : c.steps) {
            EXPECT_EQ(store.GetProfileString(step.section, step.key, "<none>"),
                      next.GetProfileString(step.section, step.key, "<none>"))
                << step.section << " " << step.key;
            EXPECT_EQ(store.GetKeys(step.section), next.GetKeys(step.section)) << step.section;
        }
    }
}

TEST(SettingsWrites, TheStoresWritesFollowEachOtherAsTheLibrarysDo)
{
    // One write after another on the same file, each through its own change, as a session writes.
    std::string file = "; Torvane settings\n[Configure]\nBeep=0\n[Connections/Server\\ 1]\nLogin=sa\n"
                       "[Connections/Server\\ 2]\nLogin=dba\n# end\n";
    const std::string path = g_env->Path("write-in-turn.conf");
    WriteWholeFile(path, file);
    CSettingsStore store(path);
    const std::vector<std::vector<Step>> changes = {
        {{Step::Write, "Connections\\Server 3", "Login", "guest"}},
        {{Step::Write, "Configure", "Beep", "1"}, {Step::Write, "Configure", "Cache Size", "50"}},
        {{Step::DeleteSection, "Connections\\Server 3", "", ""}},
        {{Step::Write, "Connections\\Server 4", "Login", " lead"}},
        {{Step::Delete, "Connections\\Server 2", "Login", ""}, {Step::Write, "Connections\\Server 2", "Port", "5432"}},
    };
    for (const std::vector<Step>& steps : changes) {
        std::vector<wxString> answers;
        // Each change starts from the previous change's bytes, so file always holds what the
        // library would have made after all changes so far. Both runners append to the same
        // answers list, and only the file bytes are compared here.
        file = LibraryWrites(file, steps, answers);
        ASSERT_TRUE(StoreWrites(store, steps, answers));
        // Checking after every change reports a difference at the change that caused it, and
        // ASSERT stops before later changes build on a wrong file.
        ASSERT_EQ(ReadWholeFile(path), file);
    }
    // Server 3 is gone because the third change deleted the section the first created. Server 2
    // keeps only Port, since the fifth change deleted Login before writing Port. " lead" is quoted
    // for its leading blank.
    EXPECT_EQ(file, "; Torvane settings\n[Configure]\nBeep=1\nCache\\ Size=50\n[Connections/Server\\ 1]\nLogin=sa\n"
                    "[Connections/Server\\ 2]\nPort=5432\n[Connections/Server\\ 4]\nLogin=\" lead\"\n# end\n");
    EXPECT_EQ(store.GetProfileString("Connections\\Server 4", "Login"), " lead");
    EXPECT_FALSE(store.HasKey("Connections\\Server 3", "Login"));
    EXPECT_EQ(store.GetKeys("Connections\\Server 2"), std::vector<wxString>{"Port"});
}

TEST(SettingsWrites, AChangeThatLeavesTheFileAsItWasWritesNothing)
{
    // Writing the values the file holds (a recent-file list saved as it was loaded), deleting a
    // key that is not there: the file stays the very file it was, not a new copy of it.
    const std::string file = "[Recent File List]\nFile1=/a.sql\nFile2=/b.sql\n[Configure]\nBeep=0\n";
    const std::string path = g_env->Path("unchanged.conf");
    WriteWholeFile(path, file);
    CSettingsStore store(path);
    // The inode identifies the file itself. If a write replaced the file with a new one, a
    // different inode would follow.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::vector<wxString> answers;
    ASSERT_TRUE(StoreWrites(store,
                            {{Step::Write, "Recent File List", "File1", "/a.sql"},
                             {Step::Write, "Recent File List", "File2", "/b.sql"},
                             {Step::Delete, "Recent File List", "File3", ""}},
                            answers));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // An unchanged inode shows the store wrote nothing for values equal to those in the file and
    // for a key that was absent.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadWholeFile(path), file);
    // A real change still replaces it.
    ASSERT_TRUE(StoreWrites(store, {{Step::Write, "Configure", "Beep", "1"}}, answers));
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A real change gives a new inode, so the store writes by replacing the file rather than
    // rewriting it in place.
    EXPECT_NE(after.st_ino, before.st_ino);
    // The store's own view reflects the change at once, without reopening the file.
    EXPECT_EQ(store.GetProfileString("Configure", "Beep"), "1");
}
