/*
 * Reads the Identifiers page's answers from the driver and writes that page's part of the text
 * report. FetchInfo stores the case rules, terms, separators and special characters as display
 * strings, and keeps the driver's keyword list split and sorted. WriteReport reads the keyword
 * list from the driver again, wraps it in driver order, and then prints the stored strings. The
 * fixed ODBC keyword list is split and sorted once and then shared.
 */
#include "IdentifiersModel.h"

#include "querycore/Utf8.h"

#include <sqlext.h>

#include <algorithm>
#include <strings.h>

namespace ferrow {

namespace {

// Gets the driver's comma-separated SQL_KEYWORDS answer, read with a buffer of kKeywordsBuffer. No
// answer gives an empty list.
std::string DriverKeywordList(InfoSource& source)
{
    return source.GetInfoString(SQL_KEYWORDS, kKeywordsBuffer).value_or("");
}

} // namespace

// Cuts at every comma. An empty piece between two commas is kept, but a trailing comma adds
// nothing. So "A,,B," gives "A", "", "B", and "" gives no words.
std::vector<std::string> IdentifiersModel::SplitKeywords(const std::string& list)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            break;
        words.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < list.size())
        words.push_back(list.substr(start));
    return words;
}

std::vector<std::string> IdentifiersModel::SortedKeywords(std::vector<std::string> words)
{
    // Sorts ignoring case, with byte order breaking ties. So "abc" and "ABC" always come out as
    // "ABC" then "abc", whichever came first.
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return words;
}

const std::vector<std::string>& IdentifiersModel::OdbcKeywords()
{
    // Split and sorted once, on first use, from the SQL_ODBC_KEYWORDS string in the ODBC header.
    static const std::vector<std::string> words = SortedKeywords(SplitKeywords(SQL_ODBC_KEYWORDS));
    return words;
}

void IdentifiersModel::FetchInfo(InfoSource& source)
{
    if (!source.IsConnected())
        return;
    // Identifier case and quoted identifier case share this one code table; for example, 3 shows
    // "Sensitive".
    const CodeTexts cases = {{1, "Upper"}, {2, "Lower"}, {3, "Sensitive"}, {4, "Mixed"}};
    auto text = [&](uint16_t type) { return source.GetInfoString(type).value_or(kNotReported); };
    SetCodedText(identifierCase, source.GetInfoWord(SQL_IDENTIFIER_CASE), cases);
    quoteChar = text(SQL_IDENTIFIER_QUOTE_CHAR);
    ownerTerm = text(SQL_OWNER_TERM);
    procedureTerm = text(SQL_PROCEDURE_TERM);
    SetCodedText(qualifierLocation, source.GetInfoWord(SQL_QUALIFIER_LOCATION), {{1, "Start"}, {2, "End"}});
    qualifierSeparator = text(SQL_QUALIFIER_NAME_SEPARATOR);
    qualifierTerm = text(SQL_QUALIFIER_TERM);
    SetCodedText(quotedIdentifierCase, source.GetInfoWord(SQL_QUOTED_IDENTIFIER_CASE), cases);
    searchPatternEscape = text(SQL_SEARCH_PATTERN_ESCAPE);
    specialCharacters = text(SQL_SPECIAL_CHARACTERS);
    tableTerm = text(SQL_TABLE_TERM);
    // Stored sorted for the page's list. The report reads the list from the driver again and keeps
    // the driver's order.
    driverKeywords = SortedKeywords(SplitKeywords(DriverKeywordList(source)));
}

void IdentifiersModel::WriteReport(InfoSource& source, std::string& out)
{
    if (!source.IsConnected())
        return;
    out += "Identifiers\n-----------\n\n";
    out += "Driver-Specific Keywords:\n-------------------------\n";
    std::string line;
    bool written = false;
    // A word goes on the current line while the line's and the word's code points add up to less
    // than 76. The comma is not counted, so a line can reach 76. Otherwise the line is written and
    // the word starts the next one, with no comma left at the break.
    for (const std::string& word : SplitKeywords(DriverKeywordList(source))) {
        if (utf8::CountCodePoints(line) + utf8::CountCodePoints(word) < 76) {
            // Only the very first word goes in with no leading comma. After a line break, written
            // stays true, so the word after the break gets its comma.
            if (written)
                line += ",";
            line += word;
        } else {
            out += line + "\n";
            line = word;
        }
        written = true;
    }
    // The last line is written even when it is empty, so a driver with no keywords leaves a blank
    // line here.
    out += line + "\n\n";
    out += "          Identifier Case - " + identifierCase + "\n";
    out += "   Quoted Identifier Case - " + quotedIdentifierCase + "\n";
    out += "    Search Pattern Escape - " + searchPatternEscape + "\n";
    out += "    Identifier Quote Char - " + quoteChar + "\n";
    out += "       Qualifier Location - " + qualifierLocation + "\n";
    out += "      Qualifier Separator - " + qualifierSeparator + "\n";
    out += "               Owner Term - " + ownerTerm + "\n";
    out += "           Procedure Term - " + procedureTerm + "\n";
    out += "           Qualifier Term - " + qualifierTerm + "\n";
    out += "                TableTerm - " + tableTerm + "\n\n";
    out += "Special Characters:\n-------------------\n";
    if (specialCharacters.empty()) {
        out += "<none>\n\n";
    } else {
        std::string rest = specialCharacters;
        // Characters, not bytes, so that lines are cut only between characters.
        while (utf8::CountCodePoints(rest) > 75) {
            // Each cut falls after 75 code points, so 160 characters make lines of 75, 75 and 10.
            const size_t cut = utf8::OffsetOfCodePoint(rest, 75);
            out += rest.substr(0, cut) + "\n";
            rest.erase(0, cut);
        }
        out += rest + "\n";
    }
    out += "\n";
}

} // namespace ferrow
