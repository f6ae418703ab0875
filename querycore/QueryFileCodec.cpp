#include "QueryFileCodec.h"

#include "Utf8.h"

#include <fmt/format.h>

#include <optional>

QueryFileLineEnd CQueryFileCodec::DetectLineEnd(std::string_view text)
{
    size_t pos = text.find_first_of("\r\n");
    if (pos == std::string_view::npos || text[pos] == '\n')
        return QueryFileLineEnd::LF;
    if (pos + 1 < text.size() && text[pos + 1] == '\n')
        return QueryFileLineEnd::CRLF;
    return QueryFileLineEnd::CR;
}

namespace {

// The UTF-16 forms of a query file: the marked ones first, as they are tried first.
struct Utf16Form {
    QueryFileEncoding encoding;
    utf8::Utf16Order order;
    std::string_view bom;
};
constexpr Utf16Form kUtf16Forms[] = {
    {QueryFileEncoding::Utf16LEBom, utf8::Utf16Order::LittleEndian, "\xFF\xFE"},
    {QueryFileEncoding::Utf16BEBom, utf8::Utf16Order::BigEndian, "\xFE\xFF"},
    {QueryFileEncoding::Utf16LE, utf8::Utf16Order::LittleEndian, ""},
    {QueryFileEncoding::Utf16BE, utf8::Utf16Order::BigEndian, ""},
};

// What the code unit at badAt (an offset into the bytes after the mark) of UTF-16 bytes that
// could not be read is.
std::string Utf16Fault(std::string_view bytes, const Utf16Form& form, size_t badAt)
{
    const std::string what =
        form.bom.empty()
            ? fmt::format("The file reads as UTF-16 text ({}, without a byte order mark)",
                          form.order == utf8::Utf16Order::LittleEndian ? "little-endian" : "big-endian")
            : fmt::format("The file is UTF-16 text (byte order mark {:02X} {:02X})",
                          static_cast<unsigned char>(form.bom[0]), static_cast<unsigned char>(form.bom[1]));
    const std::string_view units = bytes.substr(form.bom.size());
    const size_t byte = form.bom.size() + badAt + 1;
    if (badAt + 1 >= units.size() && units.size() % 2 != 0)
        return fmt::format("{}, but its size is odd: its last byte, byte {}, is half a code unit.", what, byte);
    const unsigned char first = static_cast<unsigned char>(units[badAt]);
    const unsigned char second = static_cast<unsigned char>(units[badAt + 1]);
    const unsigned unit = form.order == utf8::Utf16Order::LittleEndian ? first | second << 8 : first << 8 | second;
    return fmt::format("{}, but its code unit {:04X} at byte {} is half of a surrogate pair without its other "
                       "half, which is no character.",
                       what, unit, byte);
}

// The text of UTF-16 bytes: with a byte-order mark, or without one when the zero bytes tell the
// order and the text holds no NUL character (8-bit text with a stray zero byte stays 8-bit, and
// is refused for it). Bytes that are marked (or whose zeros tell the order) but cannot be read
// leave the fault in `fault`.
std::optional<QueryFileText> DecodeUtf16(std::string_view bytes, std::string& fault)
{
    const std::optional<utf8::Utf16Order> unmarkedOrder = utf8::Utf16OrderOfZeros(bytes);
    for (const Utf16Form& form : kUtf16Forms) {
        const bool marked = !form.bom.empty();
        if (marked ? bytes.substr(0, form.bom.size()) != form.bom : unmarkedOrder != form.order)
            continue;
        QueryFileText result;
        size_t badAt = 0;
        if (!utf8::FromUtf16(bytes.substr(form.bom.size()), form.order, result.utf8, badAt)) {
            if (fault.empty())
                fault = Utf16Fault(bytes, form, badAt);
            continue;
        }
        if (!marked && result.utf8.find('\0') != std::string::npos)
            return std::nullopt;
        result.encoding = form.encoding;
        return result;
    }
    return std::nullopt;
}

} // namespace

namespace {

// The text of bytes; when owned holds them, UTF-8 takes its buffer over instead of a copy.
QueryFileText DecodeBytes(std::string_view bytes, std::string* owned)
{
    QueryFileText result;
    const std::string_view bom = utf8::kByteOrderMark;
    std::string fault;
    // UTF-32's little-endian mark begins as UTF-16's does.
    for (const std::string_view utf32 : {std::string_view("\xFF\xFE\0\0", 4), std::string_view("\0\0\xFE\xFF", 4)}) {
        if (bytes.substr(0, utf32.size()) == utf32)
            fault = fmt::format("The file is UTF-32 text (byte order mark {:02X} {:02X} {:02X} {:02X}), which is not "
                                "read here: save it as UTF-8 or UTF-16.",
                                static_cast<unsigned char>(utf32[0]), static_cast<unsigned char>(utf32[1]),
                                static_cast<unsigned char>(utf32[2]), static_cast<unsigned char>(utf32[3]));
    }
    std::string utf16Fault;
    std::optional<QueryFileText> utf16 = DecodeUtf16(bytes, utf16Fault);
    if (utf16) {
        result = std::move(*utf16);
    } else if (bytes.substr(0, bom.size()) == bom && utf8::IsValid(bytes.substr(bom.size()))) {
        result.encoding = QueryFileEncoding::Utf8Bom;
        if (owned) {
            owned->erase(0, bom.size());
            result.utf8 = std::move(*owned);
        } else {
            result.utf8.assign(bytes.substr(bom.size()));
        }
    } else if (utf8::IsValid(bytes)) {
        result.encoding = QueryFileEncoding::Utf8;
        if (owned)
            result.utf8 = std::move(*owned);
        else
            result.utf8.assign(bytes);
    } else {
        result.encoding = QueryFileEncoding::Windows1252;
        result.utf8 = utf8::FromWindows1252(bytes);
    }
    result.lineEnd = CQueryFileCodec::DetectLineEnd(result.utf8);
    // A text read as UTF-16 after all has no UTF-16 fault.
    result.fault = fault.empty() && !utf16 ? std::move(utf16Fault) : std::move(fault);
    return result;
}

} // namespace

QueryFileText CQueryFileCodec::Decode(std::string_view bytes)
{
    return DecodeBytes(bytes, nullptr);
}

QueryFileText CQueryFileCodec::DecodeBuffer(std::string&& bytes)
{
    return DecodeBytes(bytes, &bytes);
}

bool CQueryFileCodec::Encode(std::string_view utf8, QueryFileEncoding encoding, std::string& out)
{
    switch (encoding) {
    case QueryFileEncoding::Utf8:
        out.assign(utf8);
        return true;
    case QueryFileEncoding::Utf8Bom:
        out.assign(utf8::kByteOrderMark);
        out.append(utf8);
        return true;
    case QueryFileEncoding::Windows1252:
        return utf8::ToWindows1252(utf8, out);
    default:
        break;
    }
    for (const Utf16Form& form : kUtf16Forms) {
        if (form.encoding == encoding) {
            out.assign(form.bom);
            out += utf8::ToUtf16(utf8, form.order);
            return true;
        }
    }
    return false;
}
