// The settings store: sections and keys kept in one file in the user's XDG config folder,
// standing in for the per-user registry hive. Sections may nest ("Grid\Export Options").
// Readers get their default when a value is missing; nothing is written on a read.
//
// Processes: every running copy of the program shares the file. A write takes the file's lock
// (an advisory lock on "<file>.lock"), reads the file as it stands, changes only the keys it
// names and replaces the file whole (a complete copy renamed over it, forced to the disk), so
// keys another copy wrote in the meantime stay. A file in the plain form the store writes is
// changed line by line (CSettingsDocument), any other by the library's file object: the same
// bytes either way. Reads answer from the file as last read, read
// again whenever another copy has replaced it.
//
// A copy stopped while it holds the lock (Ctrl+Z, a hung disk) must not stop this one: a write
// waits for the lock a bounded time only, then goes on without its change.
//
// Thread: any thread; the store takes its own lock. Errors: a write that cannot take the file's
// lock in time, cannot read the file as it stands, or cannot replace it, changes nothing and
// returns false. The first such write of a run tells through wxLog (a box once the window
// program is idle, standard error in the batch run) which file it is, why, and that changes are
// not kept; later ones say nothing more. Reads never fail.
// Lines of the file the reader cannot take, and stored values a reader refuses, are reported
// once each through wxLog, naming the file.
// A file larger than kMaxFileBytes is not read: the settings are the defaults, and changes are
// not kept (the file is never replaced), told once as a write that cannot be kept is.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CSettingsDocument;
class CSettingsSnapshot;
class wxFileConfig;

class CSettingsStore {
public:
    // The store of this process: $XDG_CONFIG_HOME/torvane/Torvane 5.0.conf
    // (XDG_CONFIG_HOME defaulting to ~/.config). Created readable by its owner only.
    static CSettingsStore& Get();

    // The largest settings file that is read: the full reader takes many times a file's size in
    // time and memory, and one out of all proportion would hold up every start.
    static constexpr uint64_t kMaxFileBytes = uint64_t(16) << 20;

    explicit CSettingsStore(const wxString& filePath);
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    const wxString& GetFilePath() const { return m_path; }

    // How long a write waits for another copy to let go of the file's lock. Another copy holds
    // it only while it rewrites the file, so a few seconds is plenty where nothing needs to
    // paint (a start before its window shows, the batch run); a window program with its windows
    // up waits only as long as a window may stop painting. Once a wait has run out, later
    // writes only try the lock, until one takes it again.
    static constexpr std::chrono::milliseconds kStartLockWait{3000};
    static constexpr std::chrono::milliseconds kWindowLockWait{100};
    void SetLockWait(std::chrono::milliseconds wait);

    int GetProfileInt(const wxString& section, const wxString& key, int defaultValue) const;
    bool WriteProfileInt(const wxString& section, const wxString& key, int value);
    wxString GetProfileString(const wxString& section, const wxString& key,
                              const wxString& defaultValue = wxString()) const;
    bool WriteProfileString(const wxString& section, const wxString& key, const wxString& value);
    // Binary values are kept base64-encoded; false when missing or unreadable.
    bool GetProfileBinary(const wxString& section, const wxString& key, std::vector<uint8_t>& out) const;
    bool WriteProfileBinary(const wxString& section, const wxString& key, const std::vector<uint8_t>& value);

    bool HasKey(const wxString& section, const wxString& key) const;
    bool DeleteKey(const wxString& section, const wxString& key);
    bool DeleteSection(const wxString& section);
    // Removes every setting and the file itself; later writes start a new file.
    bool DeleteAll();
    // Key names of a section, in file order.
    std::vector<wxString> GetKeys(const wxString& section) const;

    // The keys of the file as one change sees them: the file as it stands under its lock.
    class Editor {
    public:
        ~Editor();
        Editor(const Editor&) = delete;
        Editor& operator=(const Editor&) = delete;

        wxString GetString(const wxString& section, const wxString& key) const;
        bool HasKey(const wxString& section, const wxString& key) const;
        void WriteString(const wxString& section, const wxString& key, const wxString& value);
        void DeleteKey(const wxString& section, const wxString& key);
        // False when there was no such section.
        bool DeleteSection(const wxString& section);

    private:
        friend class CSettingsStore;
        enum class Kind { Get, Write, Delete, DeleteSection };
        struct Step {
            Kind kind;
            wxString section;
            wxString key;
            wxString value;
        };

        // A file in the plain form is changed in `document`; any other in `config`.
        Editor(CSettingsDocument* document, std::unique_ptr<wxFileConfig> config);
        // The library's file object: made from the file as read, with the steps so far, the first
        // time a name comes that the document does not take.
        wxFileConfig& Config() const;

        CSettingsDocument* m_document;
        mutable std::unique_ptr<wxFileConfig> m_config;
        // What was done in the document, in order.
        mutable std::vector<Step> m_steps;
    };
    // Reads the file as it stands under its lock, lets `change` read and change its keys, and
    // replaces the file with the result: what another copy wrote stays unless `change` changed
    // it. False (and nothing changed) when the file cannot be read or replaced.
    bool Update(const std::function<void(Editor&)>& change);

    // Says once per process that the stored value of a key was refused and what is used in
    // its place.
    void ReportRefused(const wxString& section, const wxString& key, const wxString& stored,
                       const wxString& used) const;

private:
    // Reads the file again when another copy has replaced it since the last read. Lock held.
    void Refresh() const;
    enum class ReadOutcome { Read, Failed, TooLarge };
    // The file's bytes; empty for a missing file. Failed when it exists but cannot be read
    // (or is no regular file), TooLarge when it holds more than kMaxFileBytes; bytes are empty
    // then.
    ReadOutcome ReadBytes(std::string& bytes) const;
    // Says, once in the run as TellNotKept does, that the file is too large to be read.
    void TellTooLarge() const;
    // The file's identity and time, to tell whether it was replaced.
    wxString Stamp() const;
    // Puts `bytes` in place of the file; false with the system's error. Lock held.
    bool ReplaceFile(const std::string& bytes, int& error);
    // Whether a change may go on, given whether the wait for the file's lock ran out and the
    // error of opening the lock file (0 when it opened); tells why not. The store's lock held.
    bool LockTaken(bool busy, int openError);
    // Says, the first time in the run that a change could not be kept, why.
    void TellNotKept(const wxString& why) const;

    wxString m_path;
    mutable std::recursive_mutex m_mutex;
    mutable std::unique_ptr<CSettingsSnapshot> m_snapshot;
    mutable wxString m_stamp;
    mutable std::set<wxString> m_reported;
    std::chrono::milliseconds m_lockWait = kStartLockWait;
    // The last wait for the file's lock ran out.
    bool m_lockBusy = false;
    mutable bool m_notKeptTold = false;
};
