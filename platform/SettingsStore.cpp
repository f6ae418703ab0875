#include "SettingsStore.h"

#include "RegularFile.h"
#include "SettingsDocument.h"
#include "SettingsSnapshot.h"
#include "SettingsText.h"

#include <wx/base64.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

const char* const kLockedText = "The settings file '%s' is locked by another program, which holds '%s.lock'; "
                                "changes to the settings are not kept while it stays locked.";

const char* const kTooLargeText = "The settings file '%s' is larger than %d MB, the most that is read, and was not "
                                  "read; the settings are the defaults, and changes to them are not kept.";

wxString UnwritableText(const wxString& path, int error)
{
    return wxString::Format("The settings file '%s' cannot be written (%s); changes to the settings are not kept.",
                            path, wxString::FromUTF8(std::strerror(error)));
}

wxString ConfigFolder()
{
    wxString xdg;
    if (wxGetEnv("XDG_CONFIG_HOME", &xdg) && !xdg.empty() && wxIsAbsolutePath(xdg))
        return xdg;
    return wxGetHomeDir() + "/.config";
}

// The file as one change sees it; what the reader cannot take it skips quietly (the store told
// of it when it read the file).
std::unique_ptr<wxFileConfig> ParseConfig(const std::string& bytes)
{
    wxLogNull quiet;
    std::vector<std::string> refused;
    const std::optional<std::string> taken = settings_text::WithoutRefusedLines(bytes, refused);
    const std::string_view text = taken ? std::string_view(*taken) : std::string_view(bytes);
    wxMemoryInputStream in(text.data(), text.size());
    auto config = std::make_unique<wxFileConfig>(in);
    // Values are stored verbatim; no environment-variable expansion of "$" in connection strings.
    config->SetExpandEnvVars(false);
    return config;
}

// The file's lock, held while a change reads and replaces the file. The lock file stays: a
// lock on the settings file itself would be lost when the file is replaced. The lock is tried
// every few milliseconds up to the wait given: a blocking wait would never end while the holder
// is stopped.
class CFileLock {
public:
    CFileLock(const wxString& path, std::chrono::milliseconds wait)
        : m_fd(::open((path + ".lock").utf8_string().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno == EINTR)
                continue;
            // A file system without locks still takes the change, unguarded.
            if (errno != EWOULDBLOCK)
                return;
            if (std::chrono::steady_clock::now() >= deadline) {
                m_busy = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~CFileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // The wait ran out with the lock held elsewhere.
    bool Busy() const { return m_busy; }
    // The error of opening the lock file; 0 when it opened.
    int OpenError() const { return m_error; }

private:
    int m_fd;
    bool m_busy = false;
    int m_error = 0;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Puts `bytes` in place of `target` (the file its symbolic links lead to): a complete copy,
// forced to the disk, renamed over it. Where the file system allows, the copy has no name
// until it is complete, so a process killed while writing leaves nothing behind.
bool ReplaceWhole(const std::filesystem::path& target, const std::string& bytes, int& error)
{
    namespace fs = std::filesystem;
    error = 0;
    const fs::path folder = target.parent_path();
    const std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::string named;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return false;
        }
        named = name.data();
    }
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok)
        error = errno;
    if (ok && named.empty()) {
        // Linked in under a passing name, then renamed over the target.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        const std::string stem = pattern.substr(0, pattern.size() - 6) + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < 100 && named.empty(); ++attempt) {
            const std::string name = stem + std::to_string(attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                named = name;
            else if (errno != EEXIST)
                break;
        }
        ok = !named.empty();
        if (!ok)
            error = errno;
    }
    ::close(fd);
    if (ok && ::rename(named.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        if (!named.empty())
            ::unlink(named.c_str());
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// A key's path in the library's file object.
wxString PathOf(const wxString& section, const wxString& key)
{
    wxString s = section;
    s.Replace("\\", "/");
    return "/" + s + "/" + key;
}

wxString SectionPathOf(const wxString& section)
{
    wxString s = section;
    s.Replace("\\", "/");
    return "/" + s;
}

// A stored value as the file shows it: line breaks and TABs escaped.
wxString AsStored(const wxString& value)
{
    wxString shown = value;
    shown.Replace("\\", "\\\\");
    shown.Replace("\n", "\\n");
    shown.Replace("\r", "\\r");
    shown.Replace("\t", "\\t");
    return shown;
}

} // namespace

CSettingsStore& CSettingsStore::Get()
{
    static CSettingsStore store(ConfigFolder() + "/torvane/Torvane 5.0.conf");
    return store;
}

CSettingsStore::CSettingsStore(const wxString& filePath) : m_path(filePath)
{
    wxFileName fn(filePath);
    if (!fn.DirExists()) {
        // A folder that cannot be made is told by the first write, with what it means for the
        // settings.
        wxLogNull quiet;
        wxFileName::Mkdir(fn.GetPath(), 0700, wxPATH_MKDIR_FULL);
    }
    m_stamp = Stamp();
    std::string bytes;
    const ReadOutcome outcome = ReadBytes(bytes);
    if (outcome == ReadOutcome::TooLarge)
        TellTooLarge();
    m_snapshot = CSettingsSnapshot::Read(outcome == ReadOutcome::Read ? bytes : std::string(), m_path, true);
}

CSettingsStore::~CSettingsStore() = default;

wxString CSettingsStore::Stamp() const
{
    struct stat st;
    if (::stat(m_path.utf8_string().c_str(), &st) != 0)
        return wxString();
    return wxString::Format("%llu %llu %lld %lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                            static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                            static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
}

CSettingsStore::ReadOutcome CSettingsStore::ReadBytes(std::string& bytes) const
{
    int error = 0;
    // Never waits on a name that leads to a pipe; a file beyond the limit is refused by its size.
    switch (CRegularFile::Read(m_path.utf8_string(), kMaxFileBytes, bytes, error)) {
    case CRegularFile::Outcome::Read:
        return ReadOutcome::Read;
    case CRegularFile::Outcome::TooLarge:
        return ReadOutcome::TooLarge;
    case CRegularFile::Outcome::OpenFailed:
        return error == ENOENT ? ReadOutcome::Read : ReadOutcome::Failed;
    case CRegularFile::Outcome::NotRegular:
    case CRegularFile::Outcome::ReadFailed:
        break;
    }
    return ReadOutcome::Failed;
}

void CSettingsStore::TellTooLarge() const
{
    TellNotKept(wxString::Format(kTooLargeText, m_path, static_cast<int>(kMaxFileBytes >> 20)));
}

void CSettingsStore::Refresh() const
{
    const wxString stamp = Stamp();
    if (stamp == m_stamp)
        return;
    std::string bytes;
    const ReadOutcome outcome = ReadBytes(bytes);
    if (outcome == ReadOutcome::Failed)
        return;
    // A file another copy made too large leaves the defaults, as one found at the start does.
    if (outcome == ReadOutcome::TooLarge)
        TellTooLarge();
    m_snapshot = CSettingsSnapshot::Read(bytes, m_path, false);
    m_stamp = stamp;
}

bool CSettingsStore::ReplaceFile(const std::string& bytes, int& error)
{
    namespace fs = std::filesystem;
    fs::path target(m_path.utf8_string());
    std::error_code linkError;
    // A settings file kept elsewhere through a symbolic link stays there.
    if (fs::is_symlink(target, linkError)) {
        target = fs::weakly_canonical(target, linkError);
        if (linkError) {
            error = linkError.value();
            return false;
        }
    }
    return ReplaceWhole(target, bytes, error);
}

void CSettingsStore::SetLockWait(std::chrono::milliseconds wait)
{
    std::lock_guard lock(m_mutex);
    m_lockWait = wait;
}

bool CSettingsStore::LockTaken(bool busy, int openError)
{
    m_lockBusy = busy;
    if (busy) {
        TellNotKept(wxString::Format(kLockedText, m_path, m_path));
        return false;
    }
    if (openError != 0) {
        TellNotKept(UnwritableText(m_path, openError));
        return false;
    }
    return true;
}

void CSettingsStore::TellNotKept(const wxString& why) const
{
    // Under wxLogNull the message would be lost, and so would the one chance to tell it.
    if (m_notKeptTold || !wxLog::IsEnabled())
        return;
    m_notKeptTold = true;
    wxLogWarning("%s", why);
}

bool CSettingsStore::Update(const std::function<void(Editor&)>& change)
{
    std::lock_guard lock(m_mutex);
    CFileLock fileLock(m_path, m_lockBusy ? std::chrono::milliseconds(0) : m_lockWait);
    if (!LockTaken(fileLock.Busy(), fileLock.OpenError()))
        return false;
    const wxString stamp = Stamp();
    std::string bytes;
    const ReadOutcome outcome = ReadBytes(bytes);
    // Replaced, the file refused for its size would lose every setting it holds.
    if (outcome == ReadOutcome::TooLarge) {
        TellTooLarge();
        return false;
    }
    if (outcome == ReadOutcome::Failed) {
        TellNotKept(wxString::Format("The settings file '%s' cannot be read as it stands; changes to the settings are "
                                     "not kept.",
                                     m_path));
        return false;
    }
    // The snapshot tells whether the file is in the plain form, once it is of the file as it
    // stands: read again when another copy has replaced the file.
    if (stamp != m_stamp) {
        if (auto plain = CSettingsSnapshot::ParsePlain(bytes)) {
            m_snapshot = std::move(plain);
            m_stamp = stamp;
        }
    }
    std::unique_ptr<CSettingsDocument> document;
    std::string before;
    if (stamp == m_stamp && m_snapshot->IsPlain() && bytes.size() <= CSettingsDocument::kMaxBytes) {
        before = bytes;
        document = std::make_unique<CSettingsDocument>(std::move(bytes));
    }
    Editor editor(document.get(), document ? nullptr : ParseConfig(bytes));
    change(editor);
    // Unwritten, the change is not kept: reads go on answering from the file.
    if (editor.m_config) {
        wxMemoryOutputStream out;
        if (!editor.m_config->Save(out)) {
            TellNotKept(UnwritableText(m_path, ENOMEM));
            return false;
        }
        bytes.assign(out.GetLength(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        if (int error = 0; !ReplaceFile(bytes, error)) {
            TellNotKept(UnwritableText(m_path, error));
            return false;
        }
        m_snapshot = CSettingsSnapshot::Read(bytes, m_path, false);
    } else {
        // A change that leaves the file as it was (a list saved as it was loaded) writes no new
        // copy and waits for no disk.
        const std::string after = document->Bytes();
        if (after == before)
            return true;
        if (int error = 0; !ReplaceFile(after, error)) {
            TellNotKept(UnwritableText(m_path, error));
            return false;
        }
        for (const Editor::Step& step : editor.m_steps) {
            if (step.kind == Editor::Kind::Write)
                m_snapshot->Write(step.section, step.key, step.value);
            else if (step.kind == Editor::Kind::Delete)
                m_snapshot->Delete(step.section, step.key);
            else if (step.kind == Editor::Kind::DeleteSection)
                m_snapshot->DeleteSection(step.section);
        }
    }
    m_stamp = Stamp();
    return true;
}

CSettingsStore::Editor::Editor(CSettingsDocument* document, std::unique_ptr<wxFileConfig> config)
    : m_document(document), m_config(std::move(config))
{
}

CSettingsStore::Editor::~Editor() = default;

wxFileConfig& CSettingsStore::Editor::Config() const
{
    if (m_config)
        return *m_config;
    m_config = ParseConfig(m_document->Source());
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Kind::Get: m_config->Read(PathOf(step.section, step.key), wxString()); break;
        case Kind::Write: m_config->Write(PathOf(step.section, step.key), step.value); break;
        case Kind::Delete: m_config->DeleteEntry(PathOf(step.section, step.key), false); break;
        case Kind::DeleteSection: m_config->DeleteGroup(SectionPathOf(step.section)); break;
        }
    }
    m_steps.clear();
    return *m_config;
}

wxString CSettingsStore::Editor::GetString(const wxString& section, const wxString& key) const
{
    if (!m_config && CSettingsDocument::TakesKey(section, key)) {
        // Kept for a replay: a read makes the sections on its way in the library's object.
        m_steps.push_back(Step{Kind::Get, section, key, wxString()});
        return m_document->Get(section, key);
    }
    return Config().Read(PathOf(section, key), wxString());
}

bool CSettingsStore::Editor::HasKey(const wxString& section, const wxString& key) const
{
    if (!m_config && CSettingsDocument::TakesKey(section, key))
        return m_document->Has(section, key);
    return Config().HasEntry(PathOf(section, key));
}

void CSettingsStore::Editor::WriteString(const wxString& section, const wxString& key, const wxString& value)
{
    if (!m_config && CSettingsDocument::TakesKey(section, key, value)) {
        m_steps.push_back(Step{Kind::Write, section, key, value});
        m_document->Write(section, key, value);
        return;
    }
    Config().Write(PathOf(section, key), value);
}

void CSettingsStore::Editor::DeleteKey(const wxString& section, const wxString& key)
{
    if (!m_config && CSettingsDocument::TakesKey(section, key)) {
        m_steps.push_back(Step{Kind::Delete, section, key, wxString()});
        m_document->Delete(section, key);
        return;
    }
    Config().DeleteEntry(PathOf(section, key), false);
}

bool CSettingsStore::Editor::DeleteSection(const wxString& section)
{
    if (!m_config && CSettingsDocument::TakesSection(section)) {
        m_steps.push_back(Step{Kind::DeleteSection, section, wxString(), wxString()});
        return m_document->DeleteSection(section);
    }
    return Config().DeleteGroup(SectionPathOf(section));
}

int CSettingsStore::GetProfileInt(const wxString& section, const wxString& key, int defaultValue) const
{
    std::lock_guard lock(m_mutex);
    Refresh();
    wxString text;
    if (!m_snapshot->Find(section, key, text))
        return defaultValue;
    long v = 0;
    if (!text.ToLong(&v) || v < INT_MIN || v > INT_MAX) {
        ReportRefused(section, key, text, wxString::Format("%d", defaultValue));
        return defaultValue;
    }
    return static_cast<int>(v);
}

bool CSettingsStore::WriteProfileInt(const wxString& section, const wxString& key, int value)
{
    return WriteProfileString(section, key, wxString::Format("%d", value));
}

wxString CSettingsStore::GetProfileString(const wxString& section, const wxString& key,
                                          const wxString& defaultValue) const
{
    std::lock_guard lock(m_mutex);
    Refresh();
    wxString v;
    if (!m_snapshot->Find(section, key, v))
        return defaultValue;
    return v;
}

bool CSettingsStore::WriteProfileString(const wxString& section, const wxString& key, const wxString& value)
{
    return Update([&](Editor& editor) { editor.WriteString(section, key, value); });
}

bool CSettingsStore::GetProfileBinary(const wxString& section, const wxString& key,
                                      std::vector<uint8_t>& out) const
{
    std::lock_guard lock(m_mutex);
    Refresh();
    wxString v;
    if (!m_snapshot->Find(section, key, v))
        return false;
    size_t posErr = 0;
    wxMemoryBuffer buf = wxBase64Decode(v, wxBase64DecodeMode_Relaxed, &posErr);
    if (posErr != 0 && buf.GetDataLen() == 0 && !v.empty())
        return false;
    auto* p = static_cast<const uint8_t*>(buf.GetData());
    out.assign(p, p + buf.GetDataLen());
    return true;
}

bool CSettingsStore::WriteProfileBinary(const wxString& section, const wxString& key,
                                        const std::vector<uint8_t>& value)
{
    return WriteProfileString(section, key, wxBase64Encode(value.data(), value.size()));
}

bool CSettingsStore::HasKey(const wxString& section, const wxString& key) const
{
    std::lock_guard lock(m_mutex);
    Refresh();
    wxString ignored;
    return m_snapshot->Find(section, key, ignored);
}

bool CSettingsStore::DeleteKey(const wxString& section, const wxString& key)
{
    bool had = false;
    const bool written = Update([&](Editor& editor) {
        had = editor.HasKey(section, key);
        editor.DeleteKey(section, key);
    });
    return written && had;
}

bool CSettingsStore::DeleteSection(const wxString& section)
{
    bool had = false;
    const bool written = Update([&](Editor& editor) { had = editor.DeleteSection(section); });
    return written && had;
}

bool CSettingsStore::DeleteAll()
{
    std::lock_guard lock(m_mutex);
    CFileLock fileLock(m_path, m_lockBusy ? std::chrono::milliseconds(0) : m_lockWait);
    if (!LockTaken(fileLock.Busy(), fileLock.OpenError()))
        return false;
    if (::unlink(m_path.utf8_string().c_str()) != 0 && errno != ENOENT) {
        TellNotKept(UnwritableText(m_path, errno));
        return false;
    }
    m_snapshot = CSettingsSnapshot::Read(std::string_view(), m_path, false);
    m_stamp = Stamp();
    return true;
}

std::vector<wxString> CSettingsStore::GetKeys(const wxString& section) const
{
    std::lock_guard lock(m_mutex);
    Refresh();
    return m_snapshot->Keys(section);
}

void CSettingsStore::ReportRefused(const wxString& section, const wxString& key, const wxString& stored,
                                   const wxString& used) const
{
    std::lock_guard lock(m_mutex);
    wxString group = section;
    group.Replace("\\", "/");
    const wxString line = AsStored(key) + "=" + AsStored(stored);
    if (!m_reported.insert("[" + group + "]" + line).second)
        return;
    wxLogWarning("file '%s': [%s] %s refused; %s is used in its place.", m_path, group, line, AsStored(used));
}
