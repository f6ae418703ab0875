/*
 * Turns the driver's raw answers read through InfoSource into the texts the pages and the report
 * show. A refused request becomes "<not reported>" in text helpers and an empty mask in
 * GetInfoMask. DriverError keeps the driver manager's message and state texts apart, so they can
 * be shown separately or together.
 */
#include "InfoSource.h"

#include <fmt/format.h>

namespace ferrow {

// what() holds the two texts simply joined, while Description() also covers the empty cases.
DriverError::DriverError(std::string errorText, std::string stateText)
    : std::runtime_error(errorText + stateText), m_errorText(std::move(errorText)), m_stateText(std::move(stateText))
{
}

std::string DriverError::Description() const
{
    // With error "Bad\n" and state "State:IM002...\n" this gives "Bad\nState:IM002...\n"; with an
    // empty error text, only the state text.
    std::string text = m_errorText.empty() ? m_stateText : m_errorText + m_stateText;
    return text.empty() ? "Errors occurred." : text;
}

namespace {

// Only the exact one-letter answers are mapped, so "y" or "Yes" from a driver is shown unchanged,
// and a refusal gives kNotReported rather than either mapped text.
std::string MapLetter(InfoSource& source, uint16_t infoType, const char* yes, const char* no)
{
    const std::optional<std::string> answer = source.GetInfoString(infoType);
    if (!answer)
        return kNotReported;
    if (*answer == "Y")
        return yes;
    if (*answer == "N")
        return no;
    return *answer;
}

template <class T>
std::string FormatNumber(const std::optional<T>& answer)
{
    if (!answer)
        return kNotReported;
    return *answer == 0 ? std::string(kNone) : fmt::format("{}", *answer);
}

} // namespace

std::string GetInfoYesNo(InfoSource& source, uint16_t infoType)
{
    return MapLetter(source, infoType, "Yes", "No");
}

std::string GetInfoSupported(InfoSource& source, uint16_t infoType)
{
    return MapLetter(source, infoType, "Supported", "Not Supported");
}

std::string FormatInfoWord(InfoSource& source, uint16_t infoType)
{
    return FormatNumber(source.GetInfoWord(infoType));
}

std::string FormatInfoDword(InfoSource& source, uint16_t infoType)
{
    return FormatNumber(source.GetInfoDword(infoType));
}

uint32_t GetInfoMask(InfoSource& source, uint16_t infoType)
{
    // A refused request and a driver that sets no bits both give 0, so callers treat both as
    // "nothing supported".
    return source.GetInfoDword(infoType).value_or(0);
}

void SetCodedText(std::string& target, std::optional<unsigned> answer, CodeTexts codes)
{
    if (!answer) {
        target = kNotReported;
        return;
    }
    // The first listed matching code wins; when none matches, the target keeps whatever text the
    // caller put there beforehand.
    for (const auto& [code, text] : codes)
        if (code == *answer) {
            target = text;
            return;
        }
}

void SetLetterText(std::string& target, const std::optional<std::string>& answer, LetterTexts letters)
{
    if (!answer) {
        target = kNotReported;
        return;
    }
    for (const auto& [letter, text] : letters)
        if (*answer == letter) {
            target = text;
            return;
        }
}

std::string SectionTitle(const std::string& title)
{
    // "Limits" gives "Limits\n------\n", one dash per character of the title.
    return title + "\n" + std::string(title.size(), '-') + "\n";
}

std::string JoinFlags(std::initializer_list<std::pair<const char*, bool>> flags)
{
    std::string text;
    for (const auto& [name, set] : flags)
        if (set)
            text += (text.empty() ? "" : ",") + std::string(name);
    return text.empty() ? std::string(kNone) : text;
}

} // namespace ferrow
