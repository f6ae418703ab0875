/*
 * Publishes a saved XML result with an XSL stylesheet. It copies a stylesheet beside the XML with
 * the page title filled in, links the XML to it with a processing instruction, and renders the
 * pair to an HTML page with libxml2 and libxslt, which are loaded on first use. Each output file
 * is written through ReplacingFile and committed only after all its content has been written.
 * Failures are thrown as a std::string naming the file, or through CFileException::ThrowErrno when
 * the XML cannot be opened or read.
 */
#include "XmlPublishing.h"

#include "common/FileException.h"
#include "common/FileHelpers.h"
#include "ReplacingFile.h"
#include "platform/LazyLibrary.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace xml_publishing {

std::string ShippedStylesheetPath()
{
    // The shipped stylesheet sits in the executable's folder under the name kStylesheetName.
    const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return (folder + "/" + kStylesheetName).utf8_string();
}

std::string StylesheetPathFor(const std::string& xmlPath)
{
    // Only the final extension: a folder named "x.xml.d" stays, and "OUT.XML" gets its
    // stylesheet beside it instead of being overwritten by it.
    const size_t slash = xmlPath.rfind('/');
    const size_t dot = xmlPath.rfind('.');
    // dot > slash + 1 refuses a name that is only the extension, such as "/a/.xml". size - dot ==
    // 4 allows exactly four characters from the dot. So "/a/out.XML" gives "/a/out.xsl", while
    // "out.xml.gz" and "/a.xml/out" are refused.
    const bool isXml = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) &&
                       xmlPath.size() - dot == 4 && wxString::FromUTF8(xmlPath.substr(dot)).IsSameAs(".xml", false);
    if (!isXml)
        throw std::string("'" + xmlPath + "'.\nOnly a file with the extension .xml can be published.");
    return xmlPath.substr(0, dot) + ".xsl";
}

std::string EscapeTitle(std::string_view title)
{
    // Only &, < and > are replaced, which is enough for text placed between title tags; quotes
    // stay as they are.
    std::string text;
    text.reserve(title.size());
    for (char c : title) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        default: text += c;
        }
    }
    return text;
}

std::string StylesheetLinkLine(const std::string& stylesheetPath)
{
    // Only the file name goes into href, so the link resolves against the XML file's own folder,
    // where StylesheetPathFor puts the stylesheet.
    const size_t slash = stylesheetPath.rfind('/');
    const std::string name = slash == std::string::npos ? stylesheetPath : stylesheetPath.substr(slash + 1);
    // Unreserved characters stand as they are; every other byte is percent-encoded, which also
    // keeps "&", "<", quotes and "?>" out of the instruction.
    std::string href;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            href += static_cast<char>(c);
        } else {
            char hex[4];
            // Each byte prints as three characters, a space for example as %20, which together
            // with the terminator fills hex exactly.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            href += hex;
        }
    }
    return "<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>\r\n";
}

} // namespace xml_publishing

std::string PublishXmlWithXsl(const std::string& xmlPath, const std::string& title, const std::string& source)
{
    const std::string target = xml_publishing::StylesheetPathFor(xmlPath);
    std::string text = ReadFileToString(wxString::FromUTF8(source));
    // Only the first occurrence of kTitleLiteral is replaced; a source without it is copied
    // unchanged.
    const size_t at = text.find(xml_publishing::kTitleLiteral);
    if (at != std::string::npos)
        text.replace(at, xml_publishing::kTitleLiteral.size(),
                     "<title>" + xml_publishing::EscapeTitle(title) + "</title>");
    ReplacingFile file(target);
    file.Write(text);
    file.Commit();
    return target;
}

namespace {

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void InsertXmlStylesheetLink(const std::string& xmlPath, const std::string& stylesheetPath)
{
    // The XML is opened before the ReplacingFile is made, so a file that is missing or cannot be
    // opened throws before the replacement is begun.
    const FdCloser in{::open(xmlPath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        CFileException::ThrowErrno(errno, wxString::FromUTF8(xmlPath));
    ReplacingFile out(xmlPath);
    // The link line goes first, and the old content is copied after it byte for byte.
    out.Write(xml_publishing::StylesheetLinkLine(stylesheetPath));
    // Large blocks: a saved result set can be gigabytes.
    std::unique_ptr<char[]> block(new char[1 << 20]);
    for (;;) {
        const ssize_t got = ::read(in.fd, block.get(), 1 << 20);
        // A read cut short by a signal is retried; any other failure throws with errno and the
        // path.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            CFileException::ThrowErrno(errno, wxString::FromUTF8(xmlPath));
        if (got == 0)
            break;
        out.Write(std::string_view(block.get(), static_cast<size_t>(got)));
    }
    // Commit is reached only after read returned 0, the end of the input.
    out.Commit();
}

namespace {

// libxml2 and libxslt (with the Unicode library libxml2 needs) are opened on the first page
// rendered, not on every start.
struct XsltCalls {
    decltype(&xmlInitParser) initParser = nullptr;
    decltype(&xmlSetGenericErrorFunc) setXmlErrors = nullptr;
    decltype(&xmlReadFile) readFile = nullptr;
    decltype(&xmlFreeDoc) freeDoc = nullptr;
    xmlFreeFunc* free = nullptr; // the library's variable
    decltype(&xsltSetGenericErrorFunc) setXsltErrors = nullptr;
    decltype(&xsltParseStylesheetDoc) parseStylesheet = nullptr;
    decltype(&xsltApplyStylesheet) applyStylesheet = nullptr;
    decltype(&xsltSaveResultToString) saveResult = nullptr;
    decltype(&xsltFreeStylesheet) freeStylesheet = nullptr;
};

// nullptr when either library cannot be opened or lacks a call; `why` then says why.
const XsltCalls* Xslt(std::string& why)
{
    // These are function-local statics, so the libraries are opened and the calls looked up once,
    // on the first call. found is never evaluated again, so a failed lookup stays failed for the
    // rest of the run.
    static CLazyLibrary xml("libxml2.so.2");
    static CLazyLibrary xslt("libxslt.so.1");
    static XsltCalls c;
    static const bool found =
        xml.Find(c.initParser, "xmlInitParser") && xml.Find(c.setXmlErrors, "xmlSetGenericErrorFunc") &&
        xml.Find(c.readFile, "xmlReadFile") && xml.Find(c.freeDoc, "xmlFreeDoc") && xml.Find(c.free, "xmlFree") &&
        xslt.Find(c.setXsltErrors, "xsltSetGenericErrorFunc") && xslt.Find(c.parseStylesheet, "xsltParseStylesheetDoc") &&
        xslt.Find(c.applyStylesheet, "xsltApplyStylesheet") && xslt.Find(c.saveResult, "xsltSaveResultToString") &&
        xslt.Find(c.freeStylesheet, "xsltFreeStylesheet");
    if (found)
        return &c;
    // The calls are looked up in order and the first missing one ends the lookup.
    why = xml.Error().empty() ? xslt.Error() : xml.Error();
    return nullptr;
}

// The messages libxml2 and libxslt report on this thread while one rendering runs.
struct CollectedErrors {
    std::string text;

    // This is the generic error handler of both libraries. Each message is cut at 1023 bytes, and
    // messages stop being kept once text holds 4096 bytes, so text can end up to one message past
    // that size.
    static void Collect(void* context, const char* format, ...)
    {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        auto* self = static_cast<CollectedErrors*>(context);
        if (self->text.size() < 4096)
            self->text += line;
    }

    explicit CollectedErrors(const XsltCalls& calls) : m_calls(calls)
    {
        // this is handed back to Collect as the context, so the object must outlive every call
        // that may report an error; the destructor unregisters it.
        m_calls.setXmlErrors(this, &CollectedErrors::Collect);
        m_calls.setXsltErrors(this, &CollectedErrors::Collect);
    }
    ~CollectedErrors()
    {
        m_calls.setXmlErrors(nullptr, nullptr);
        m_calls.setXsltErrors(nullptr, nullptr);
    }
    CollectedErrors(const CollectedErrors&) = delete;
    CollectedErrors& operator=(const CollectedErrors&) = delete;

    // Trailing newlines and spaces are trimmed from the collected messages, which then follow what
    // on a line of their own. When nothing was collected, only what is thrown.
    [[noreturn]] void Throw(const std::string& what) const
    {
        std::string message = what;
        std::string detail = text;
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
            detail.pop_back();
        if (!detail.empty())
            message += "\n" + detail;
        throw message;
    }

private:
    const XsltCalls& m_calls;
};

} // namespace

void RenderPublishedHtml(const std::string& xmlPath, const std::string& stylesheetPath, const std::string& htmlPath)
{
    std::string why;
    const XsltCalls* x = Xslt(why);
    if (!x)
        throw "'" + htmlPath + "'.\nThe XML transformer could not be opened: " + why;
    // The library's global tables are made once, before any thread parses.
    static std::once_flag init;
    std::call_once(init, [x] { x->initParser(); });
    // It is declared before every libxml2 object, so it is destroyed after them and its handlers
    // stay registered while those objects are freed.
    CollectedErrors errors(*x);
    const auto freeDoc = [x](xmlDocPtr doc) { x->freeDoc(doc); };
    const auto freeStylesheet = [x](xsltStylesheetPtr style) { x->freeStylesheet(style); };
    using Doc = std::unique_ptr<xmlDoc, decltype(freeDoc)>;
    // The rowset format's "#RowsetSchema" namespace is not an absolute address: a warning only.
    const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    // XML_PARSE_NONET keeps the parser off the network, and XML_PARSE_HUGE lifts libxml2's size
    // limits for large result sets.
    Doc styleDoc(x->readFile(stylesheetPath.c_str(), nullptr, options), freeDoc);
    if (!styleDoc)
        errors.Throw("'" + stylesheetPath + "'.\nThe stylesheet could not be read.");
    std::unique_ptr<xsltStylesheet, decltype(freeStylesheet)> style(x->parseStylesheet(styleDoc.get()), freeStylesheet);
    // When parsing fails, styleDoc still owns the document and frees it on the throw.
    if (!style)
        errors.Throw("'" + stylesheetPath + "'.\nThe stylesheet could not be read.");
    styleDoc.release(); // the stylesheet owns it now
    Doc data(x->readFile(xmlPath.c_str(), nullptr, options), freeDoc);
    if (!data)
        errors.Throw("'" + xmlPath + "'.\nThe XML file could not be read.");
    // The page is an xmlDoc like the input, so it is freed with the same deleter.
    Doc page(x->applyStylesheet(style.get(), data.get(), nullptr), freeDoc);
    if (!page)
        errors.Throw("'" + xmlPath + "'.\nThe stylesheet could not be applied.");
    // out is made before the result is saved, so a throw below leaves it uncommitted.
    ReplacingFile out(htmlPath);
    xmlChar* bytes = nullptr;
    int size = 0;
    // A non-zero return is a failure; on success the bytes come from libxml2's allocator.
    if (x->saveResult(&bytes, &size, page.get(), style.get()) != 0)
        errors.Throw("'" + htmlPath + "'.\nThe page could not be written.");
    // The bytes are freed with the function the library's xmlFree variable held at load, on every
    // path out of here.
    const std::unique_ptr<xmlChar, xmlFreeFunc> owned(bytes, *x->free);
    // With bytes null nothing is written, and Commit still runs.
    if (bytes)
        out.Write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
    out.Commit();
}
