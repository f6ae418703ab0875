#include "FindInFiles.h"

#include "FindNoCase.h"
#include "LargeTextFile.h"
#include "OccurrenceFinder.h"
#include "QueryFileCodec.h"
#include "Utf8.h"
#include "common/FileException.h"

#include <wx/log.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Work units of one Step: bytes of text scanned, with a folder entry and a file opening counted
// as that many bytes, so that a step stays short however the tree is shaped.
constexpr long kStepBudget = 1 << 20;
constexpr long kEntryCost = 2048;
constexpr long kFileCost = 8192;

const size_t npos = std::string_view::npos;

// The line breaks in text[from, to): sixteen bytes a turn in whatever vector registers the target
// has, as counting them is a pass over all the text searched.
long CountLineBreaks(std::string_view text, size_t from, size_t to)
{
    using Bytes = unsigned char __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Bytes);
    long count = 0;
    size_t i = from;
    while (i + kLanes <= to) {
        // A lane counts up to 255 before it is added up.
        const size_t rounds = std::min<size_t>((to - i) / kLanes, 255);
        Bytes lanes{};
        for (size_t r = 0; r < rounds; ++r, i += kLanes) {
            Bytes bytes;
            std::memcpy(&bytes, text.data() + i, kLanes);
            lanes -= reinterpret_cast<Bytes>(bytes == '\n');
        }
        for (size_t k = 0; k < kLanes; ++k)
            count += lanes[k];
    }
    return count + static_cast<long>(std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(to), '\n'));
}

// Pieces of a ";"-separated list, trimmed, empty ones left out.
std::vector<std::string> SplitList(const wxString& text)
{
    std::vector<std::string> parts;
    const std::string utf8 = text.utf8_string();
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find(';', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string_view part(utf8.data() + start, end - start);
        const size_t first = part.find_first_not_of(" \t");
        if (first != npos)
            parts.emplace_back(part.substr(first, part.find_last_not_of(" \t") - first + 1));
        start = end + 1;
    }
    return parts;
}

std::u32string UpperCodePoints(std::string_view text)
{
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size())
        out += utf8::ToUpper(utf8::Next(text, pos));
    return out;
}

// "*" (any run) and "?" (one character) over upper-cased code points.
bool Glob(std::u32string_view pattern, std::u32string_view name)
{
    size_t p = 0, n = 0, starP = npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

// A file name against a pattern the way the other desktop's file search matches it: in any case;
// a trailing ".*" also matches names without a dot ("*.*" is every name) and a trailing "."
// matches only names without one ("*." is the names without an extension).
bool MatchesFilePattern(std::string_view pattern, std::string_view name)
{
    const std::u32string p = UpperCodePoints(pattern);
    const std::u32string n = UpperCodePoints(name);
    const std::u32string_view pv(p);
    if (pv.size() >= 2 && pv.substr(pv.size() - 2) == U".*")
        return Glob(pv, n) || Glob(pv.substr(0, pv.size() - 2), n);
    if (!pv.empty() && pv.back() == U'.')
        return n.find(U'.') == std::u32string::npos && Glob(pv.substr(0, pv.size() - 1), n);
    return Glob(pv, n);
}

// Text fit for one line of the report: bytes that are no UTF-8 read as Windows-1252, and control
// characters (a lone CR, NUL, form feed...) as blanks, so that one hit never takes two lines.
void AppendDisplayText(std::string& out, std::string_view text)
{
    const size_t from = out.size();
    if (utf8::IsValid(text))
        out.append(text);
    else
        out += utf8::FromWindows1252(text);
    for (size_t i = from; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x20 && c != '\t')
            out[i] = ' ';
    }
}

std::string DisplayText(std::string_view text)
{
    std::string out;
    AppendDisplayText(out, text);
    return out;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

enum class EntryKind { File, Folder, LinkedFolder };

struct Entry {
    std::string name;
    EntryKind kind;
};

EntryKind KindOfLink(int dirFd, const char* name)
{
    struct stat target;
    return fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode) ? EntryKind::LinkedFolder
                                                                             : EntryKind::File;
}

// The entries of a folder sorted by name, without "." and "..". False with the system error when
// the folder cannot be read.
bool ListFolder(const std::string& path, std::vector<Entry>& entries, int& error)
{
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        error = errno;
        return false;
    }
    const int fd = dirfd(dir);
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        EntryKind kind = EntryKind::File;
        if (d->d_type == DT_DIR) {
            kind = EntryKind::Folder;
        } else if (d->d_type == DT_LNK) {
            kind = KindOfLink(fd, d->d_name);
        } else if (d->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISDIR(st.st_mode))
                    kind = EntryKind::Folder;
                else if (S_ISLNK(st.st_mode))
                    kind = KindOfLink(fd, d->d_name);
            }
        }
        entries.push_back({d->d_name, kind});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

wxString SystemErrorText(int error)
{
    return wxSysErrorMsgStr(static_cast<unsigned long>(error));
}

wxString FileErrorText(int error)
{
    return GetFileExceptionText(CFileException::ErrnoToCause(error));
}

// Opens a file for reading. False with the system error; true with fd -1 for a file that is no
// regular file (a pipe would block the window).
bool OpenRegularFile(const std::string& path, int& fd, size_t& size, int& error)
{
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = errno;
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        return true;
    }
    size = static_cast<size_t>(st.st_size);
    return true;
}

// The whole of an open file of about size bytes, which it closes. False with the system error.
bool ReadWholeFile(int fd, size_t size, std::string& bytes, int& error)
{
    bytes.resize(size + 1);
    size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        size += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(size);
    return true;
}

} // namespace

struct CFindInFiles::Walk {
    struct Frame {
        std::string path;
        std::vector<Entry> entries;
        size_t index = 0;
        bool subfolders = false; // past the files, entering the subfolders
    };
    std::string pattern;
    std::vector<Frame> stack;
};

// A file being searched: the text of the file decoded whole, or of a window of a large one.
struct CFindInFiles::FileScan {
    std::shared_ptr<const std::string> path;
    std::string shownPath;  // as the report shows it
    std::string whole;      // a file read whole, decoded, UTF-8
    std::unique_ptr<CLargeTextFile> large;
    CLargeTextFile::Window window; // its text: whole, or large's window
    size_t pos = 0;         // start of the next line to search
    size_t counted = 0;     // the line number below is that of the line starting here
    long line = 1;
    long matchingLines = 0;
    bool restOfLineFound = false; // a long line that goes on in the next window has its hit
    bool ended = false;
};

CFindInFiles::CFindInFiles(CFindInFilesRequest request, Clock clock)
    : m_request(std::move(request)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now(); };
    m_findWhat = m_request.findWhat.utf8_string();
    m_finder = std::make_shared<const COccurrenceFinder>(m_findWhat, m_request.matchCase, m_request.matchWholeWord);
    // The occurrence, with a character before it and one after for the whole-word test; case
    // mapping keeps the count of characters.
    m_overlap = utf8::CountCodePoints(m_findWhat) + 2;
    m_patterns = SplitList(m_request.filesOfType);
    m_skippedTypes = SplitList(m_request.skippedFileTypes);
    m_allTypes = EqualsNoCase(m_request.filesOfType.utf8_string(), "*.*");

    std::error_code ec;
    std::filesystem::path base = m_request.workingFolder.empty()
                                     ? std::filesystem::current_path(ec)
                                     : std::filesystem::path(m_request.workingFolder.utf8_string());
    for (const std::string& part : SplitList(m_request.lookIn)) {
        std::filesystem::path folder(part);
        if (folder.is_relative())
            folder = base / folder;
        std::string absolute = folder.lexically_normal().string();
        while (absolute.size() > 1 && absolute.back() == '/')
            absolute.pop_back();
        m_folders.push_back(std::move(absolute));
    }

    m_pending = HeaderText(m_request).utf8_string();
    m_reportLines = static_cast<long>(std::count(m_pending.begin(), m_pending.end(), '\n'));
}

CFindInFiles::~CFindInFiles() = default;

wxString CFindInFiles::HeaderText(const CFindInFilesRequest& request)
{
    const auto yesNo = [](bool flag) { return flag ? "Yes" : "No"; };
    const auto shown = [](const wxString& text) { return wxString::FromUTF8(DisplayText(text.utf8_string())); };
    return wxString::Format("             Find what: %s\n", shown(request.findWhat))
           + wxString::Format("         Files of type: %s\n", shown(request.filesOfType))
           + wxString::Format("               Look in: %s\n", shown(request.lookIn))
           + wxString::Format(" Match whole word only: %s\n", yesNo(request.matchWholeWord))
           + wxString::Format("    Look in subfolders: %s\n", yesNo(request.lookInSubfolders))
           + wxString::Format("            Match case: %s\n", yesNo(request.matchCase))
           + wxString::Format("Output file names only: %s\n\n", yesNo(request.fileNamesOnly));
}

std::string CFindInFiles::ShownText(std::string_view text)
{
    return DisplayText(text);
}

wxString CFindInFiles::OccurrencesText() const
{
    return wxString::Format("%ld occurrence(s) have been found", m_occurrences);
}

const CFindInFilesHit* CFindInFiles::HitAtReportLine(long reportLine) const
{
    return FindHitAtReportLine(m_hits, reportLine);
}

std::string CFindInFiles::TakeOutput()
{
    const auto now = m_clock();
    if (m_headerTaken) {
        if (m_pending.empty()
            || (!m_done && now - m_lastTake < kFindOutputInterval && m_pending.size() < kFindOutputBatchBytes))
            return {};
    }
    m_headerTaken = true;
    m_lastTake = now;
    m_hitsShown = m_hits.size();
    std::string text;
    text.swap(m_pending);
    // Room for the next batch at once: grown by appends, it would be copied over and over.
    m_pending.reserve(kFindOutputBatchBytes + kFindOutputBatchBytes / 4);
    return text;
}

std::vector<CFindInFilesHit> CFindInFiles::TakeNewHits()
{
    std::vector<CFindInFilesHit> taken;
    if (m_hitsShown == m_hits.size()) {
        taken.swap(m_hits);
    } else {
        const auto shownEnd = m_hits.begin() + static_cast<std::ptrdiff_t>(m_hitsShown);
        taken.assign(std::make_move_iterator(m_hits.begin()), std::make_move_iterator(shownEnd));
        m_hits.erase(m_hits.begin(), shownEnd);
    }
    m_hitsShown = 0;
    return taken;
}

bool CFindInFiles::Step()
{
    long budget = kStepBudget;
    // A step also ends once it has a batch of output, however little text that took.
    m_stepOutputEnd = m_pending.size() + kFindOutputBatchBytes;
    while (budget > 0 && !m_done && m_pending.size() < m_stepOutputEnd) {
        if (m_stop)
            Finish();
        else if (m_file)
            budget = StepFile(budget);
        else if (!m_walk)
            StartNextWalk();
        else
            budget = StepWalk(budget);
    }
    return m_done;
}

void CFindInFiles::StartNextWalk()
{
    while (m_folderIndex < m_folders.size()) {
        if (m_patternIndex >= m_patterns.size()) {
            ++m_folderIndex;
            m_patternIndex = 0;
            continue;
        }
        const std::string& folder = m_folders[m_folderIndex];
        Walk::Frame root;
        root.path = folder;
        int error = 0;
        if (!ListFolder(folder, root.entries, error)) {
            AddErrorLine(folder, SystemErrorText(error));
            ++m_folderIndex;
            m_patternIndex = 0;
            continue;
        }
        m_walk = std::make_unique<Walk>();
        m_walk->pattern = m_patterns[m_patternIndex++];
        m_walk->stack.push_back(std::move(root));
        m_status = "Searching " + wxString::FromUTF8(DisplayText(folder));
        return;
    }
    Finish();
}

long CFindInFiles::StepWalk(long budget)
{
    while (budget > 0 && !m_walk->stack.empty()) {
        Walk::Frame& frame = m_walk->stack.back();
        if (frame.index >= frame.entries.size()) {
            if (!frame.subfolders && m_request.lookInSubfolders) {
                frame.subfolders = true;
                frame.index = 0;
                continue;
            }
            m_walk->stack.pop_back();
            if (!m_walk->stack.empty())
                m_status = "Searching " + wxString::FromUTF8(DisplayText(m_walk->stack.back().path));
            continue;
        }
        const Entry& entry = frame.entries[frame.index++];
        budget -= kEntryCost;
        const std::string path = JoinPath(frame.path, entry.name);
        if (frame.subfolders) {
            if (entry.kind != EntryKind::Folder)
                continue;
            Walk::Frame child;
            child.path = path;
            int error = 0;
            if (!ListFolder(path, child.entries, error)) {
                AddErrorLine(path, SystemErrorText(error));
                continue;
            }
            m_status = "Searching " + wxString::FromUTF8(DisplayText(path));
            m_walk->stack.push_back(std::move(child));
            continue;
        }
        if (entry.kind != EntryKind::File || !MatchesFilePattern(m_walk->pattern, entry.name))
            continue;
        if (m_allTypes) {
            if (entry.name[0] == '.')
                continue;
            const size_t dot = entry.name.rfind('.');
            const std::string type = "*." + (dot == std::string::npos ? std::string() : entry.name.substr(dot + 1));
            if (std::any_of(m_skippedTypes.begin(), m_skippedTypes.end(),
                            [&](const std::string& skipped) { return EqualsNoCase(skipped, type); }))
                continue;
        }
        if (OpenFile(path))
            return budget - kFileCost - static_cast<long>(std::min<size_t>(m_file->whole.size(), kStepBudget));
    }
    if (m_walk->stack.empty())
        m_walk.reset();
    return budget;
}

bool CFindInFiles::OpenFile(const std::string& path)
{
    int fd = -1;
    size_t size = 0;
    int error = 0;
    if (!OpenRegularFile(path, fd, size, error)) {
        AddErrorLine(path, FileErrorText(error));
        return false;
    }
    if (fd < 0)
        return false;
    auto file = std::make_unique<FileScan>();
    if (size > m_request.wholeTextBytes) {
        file->large = std::make_unique<CLargeTextFile>(fd, size);
    } else {
        std::string bytes;
        bool read = false;
        try {
            read = ReadWholeFile(fd, size, bytes, error);
        } catch (const std::bad_alloc&) {
            close(fd);
            error = ENOMEM;
        }
        if (!read) {
            AddErrorLine(path, FileErrorText(error));
            return false;
        }
        file->whole = CQueryFileCodec::DecodeBuffer(std::move(bytes)).utf8;
        file->window.text = file->whole;
        file->window.searchTo = file->whole.size();
    }
    ++m_filesSearched;
    file->path = std::make_shared<const std::string>(path);
    file->shownPath = DisplayText(path);
    m_file = std::move(file);
    return true;
}

// Moves a large file's search to its next window, the lines of the last one counted; false at the
// end of the file, and for a file read whole.
bool CFindInFiles::NextWindow(long& budget)
{
    FileScan& file = *m_file;
    if (!file.large || file.ended)
        return false;
    const std::string_view done = file.window.text;
    file.line += CountLineBreaks(done, file.counted, done.size());
    const size_t windowBytes = std::max<size_t>(m_request.wholeTextBytes / 2, 1);
    if (!file.large->NextWindow(windowBytes, m_request.wholeTextBytes, m_overlap, file.window)) {
        if (file.large->Error())
            AddErrorLine(*file.path, FileErrorText(file.large->Error()));
        return false;
    }
    const std::string_view text = file.window.text;
    budget -= static_cast<long>(file.window.fileBytes / 4);
    file.counted = 0;
    file.pos = 0;
    if (file.restOfLineFound) {
        const size_t lineEnd = text.find('\n');
        file.pos = lineEnd == npos ? text.size() : lineEnd + 1;
        file.restOfLineFound = lineEnd == npos && file.window.lineGoesOn;
        budget -= static_cast<long>(file.pos);
    }
    return true;
}

long CFindInFiles::StepFile(long budget)
{
    FileScan& file = *m_file;
    if (file.large && !file.large->Classified()) {
        budget -= static_cast<long>(file.large->Classify(static_cast<size_t>(budget)));
        return budget;
    }
    while (budget > 0 && m_pending.size() < m_stepOutputEnd) {
        if (file.pos >= file.window.text.size() && !NextWindow(budget)) {
            FinishFile();
            return budget;
        }
        const CLargeTextFile::Window& window = file.window;
        const std::string_view text = window.text;
        const size_t size = text.size();
        if (file.pos >= size)
            continue;
        // Scan whole lines, about the budget's worth.
        size_t scanTo = size;
        if (file.pos + static_cast<size_t>(budget) < size) {
            scanTo = text.find('\n', file.pos + static_cast<size_t>(budget));
            if (scanTo == npos)
                scanTo = size;
        }
        size_t matchEnd = 0;
        const size_t found = m_finder->Find(text, std::max(file.pos, window.searchFrom),
                                            std::min(scanTo, window.searchTo), matchEnd);
        if (found == npos) {
            budget -= static_cast<long>(scanTo - file.pos) + 1;
            file.pos = scanTo < size ? scanTo + 1 : size;
            continue;
        }
        size_t lineStart = file.pos;
        if (found > file.pos) {
            const void* lastBreak = memrchr(text.data() + file.pos, '\n', found - file.pos);
            if (lastBreak)
                lineStart = static_cast<size_t>(static_cast<const char*>(lastBreak) - text.data()) + 1;
        }
        size_t lineEnd = text.find('\n', found);
        const bool goesOn = lineEnd == npos && window.lineGoesOn;
        if (lineEnd == npos)
            lineEnd = size;
        const size_t contentEnd =
            !goesOn && lineEnd > lineStart && text[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        const std::string_view line = text.substr(lineStart, contentEnd - lineStart);
        const size_t searchEnd = goesOn ? window.searchTo : contentEnd;
        // The first line of a window may have begun in the one before.
        const size_t lineOffset = lineStart == 0 ? window.lineOffset : 0;

        // The first occurrence, or with whole word the first whole one, as a word search of
        // grep finds "id" in "valid id".
        size_t hit = npos;
        for (size_t at = found; at != npos && matchEnd <= searchEnd;) {
            if (!m_request.matchWholeWord || COccurrenceFinder::IsWholeWordIn(line, at - lineStart, matchEnd - lineStart)) {
                hit = at;
                break;
            }
            size_t next = at;
            utf8::Next(text, next);
            at = m_finder->Find(text, next, searchEnd, matchEnd);
        }
        budget -= static_cast<long>(lineEnd - file.pos) + 1;
        file.pos = lineEnd < size ? lineEnd + 1 : size;
        if (hit == npos)
            continue;
        file.line += CountLineBreaks(text, file.counted, lineStart);
        file.counted = lineStart;
        file.restOfLineFound = goesOn;
        ++file.matchingLines;
        AddHit(file.line, line, static_cast<long>(lineOffset + hit - lineStart), static_cast<long>(matchEnd - hit));
        if (m_request.fileNamesOnly) {
            file.pos = size;
            file.ended = true;
        }
    }
    return budget;
}

void CFindInFiles::FinishFile()
{
    if (m_file->matchingLines > 0)
        ++m_matchingFiles;
    m_file.reset();
}

void CFindInFiles::AddHit(long lineNumber, std::string_view lineText, long position, long length)
{
    ++m_occurrences;
    m_hits.push_back({m_file->path, lineNumber, position, static_cast<int>(length), static_cast<int>(m_reportLines)});
    // Written straight into the report: a hit is most of what a long report is made of.
    m_pending += m_file->shownPath;
    if (!m_request.fileNamesOnly) {
        std::array<char, 24> number;
        const auto written = std::to_chars(number.data(), number.data() + number.size(), lineNumber);
        m_pending += " (";
        m_pending.append(number.data(), written.ptr);
        m_pending += "): ";
        AppendDisplayText(m_pending, lineText);
    }
    m_pending += '\n';
    ++m_reportLines;
}

void CFindInFiles::AddErrorLine(const std::string& path, const wxString& text)
{
    AppendLine(DisplayText(path) + " (Error): " + DisplayText(text.utf8_string()));
}

void CFindInFiles::AppendLine(std::string_view text)
{
    m_pending.append(text);
    m_pending += '\n';
    ++m_reportLines;
}

void CFindInFiles::Finish()
{
    m_file.reset();
    m_walk.reset();
    if (m_stop) {
        m_status = "Find in files canceled";
        AppendLine("Canceled.");
    } else {
        m_status = "Find in files completed";
        AppendLine(wxString::Format("Total occurrences found: %ld; Matching files: %ld; Total files searched: %ld",
                                    m_occurrences, m_matchingFiles, m_filesSearched)
                       .utf8_string());
    }
    m_done = true;
}
