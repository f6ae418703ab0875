/*
 * Splits a SQL batch at its semicolons and rewrites semicolon-bearing comments and identifiers,
 * using one shared scanner for both. PieceAt steps over comments and quoted text whole, so neither
 * scan looks inside them. SplitStatements feeds each word and symbol to TriggerTracker, which
 * decides whether a ";" ends the statement or falls inside a trigger body. The tracker is reset at
 * each statement boundary. MaskSemicolons uses only the pieces and copies or rewrites each one in
 * order.
 */
#include "StatementSplitter.h"

#include <algorithm>
#include <cctype>

namespace ado::detail {

namespace {

bool IsWordChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word characters, so UTF-8 letters stay inside one word.
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

bool WordIs(std::string_view word, std::string_view keyword)
{
    // Only the word side is uppercased, so keyword must be given in upper case.
    return word.size() == keyword.size() && std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// Recognises CREATE [TEMP|TEMPORARY] TRIGGER at the start of a statement (after an optional
// EXPLAIN [QUERY PLAN]) and then where its body ends.
class TriggerTracker {
public:
    // Returns to Start so the next word is read as the first word of a new statement.
    void Reset() { *this = TriggerTracker(); }

    void Word(std::string_view w)
    {
        switch (m_state) {
        case State::Start:
            // Only the first word of a statement can open the trigger path; anything else goes to
            // Normal, where no later word matters.
            m_state = WordIs(w, "EXPLAIN") ? State::Explain : WordIs(w, "CREATE") ? State::Create : State::Normal;
            break;
        case State::Explain:
            m_state = WordIs(w, "QUERY") ? State::Query : WordIs(w, "CREATE") ? State::Create : State::Normal;
            break;
        case State::Query:
            m_state = WordIs(w, "PLAN") ? State::Plan : State::Normal;
            break;
        case State::Plan:
            m_state = WordIs(w, "CREATE") ? State::Create : State::Normal;
            break;
        case State::Create:
            m_state = (WordIs(w, "TEMP") || WordIs(w, "TEMPORARY")) ? State::Temp
                      : WordIs(w, "TRIGGER")                         ? State::Trigger
                                                                     : State::Normal;
            break;
        case State::Temp:
            m_state = WordIs(w, "TRIGGER") ? State::Trigger : State::Normal;
            break;
        // After a ";" inside a body, an END word arms the end; any other word means the body goes
        // on.
        case State::TriggerSemi:
            m_state = WordIs(w, "END") ? State::TriggerEnd : State::Trigger;
            break;
        // A word after END, as in "END IF", means the ";" that follows is still inside the body.
        case State::TriggerEnd:
            m_state = State::Trigger;
            break;
        case State::Trigger:
        case State::Normal:
            break;
        }
    }

    void Other()
    {
        // A symbol or quoted piece right after END or a body ";" cancels the armed end; before
        // TRIGGER is seen it rules out a trigger.
        if (m_state == State::TriggerSemi || m_state == State::TriggerEnd)
            m_state = State::Trigger;
        else if (m_state != State::Trigger)
            m_state = State::Normal;
    }

    // True when this ";" ends the statement.
    bool Semicolon()
    {
        // Example: in "CREATE TRIGGER t ... BEGIN INSERT ...; END;" the first ";" moves to
        // TriggerSemi and returns false, END moves to TriggerEnd, and the last ";" falls to the
        // default and ends the statement.
        switch (m_state) {
        case State::Trigger:
        case State::TriggerSemi:
            m_state = State::TriggerSemi;
            return false;
        default:
            return true;
        }
    }

private:
    // Start through Temp recognise the statement's opening words; Trigger, TriggerSemi and
    // TriggerEnd track a body; Normal is final for any other statement.
    enum class State { Start, Explain, Query, Plan, Create, Temp, Normal, Trigger, TriggerSemi, TriggerEnd };
    State m_state = State::Start;
};

// The pieces both scans step over whole: comments, and quoted text or names.
enum class PieceKind { LineComment, BlockComment, Quoted, Other };

// kind and end are always set; closed is set only for a quoted piece.
struct Piece {
    PieceKind kind;
    size_t end;          // just past the piece
    bool closed = false; // a quoted piece that has its closing quote
};

// The piece that starts at i. A line comment ends before its line break; an unclosed comment
// or quoted piece runs to the end of the text; a doubled closing quote stays inside; any
// other piece is one character.
Piece PieceAt(std::string_view text, size_t i)
{
    const size_t n = text.size();
    const char c = text[i];
    // Callers pass only i < text.size(), so text[i] is in range; the i + 1 checks keep a lone "-"
    // or "/" at the end from reading past the text.
    if (c == '-' && i + 1 < n && text[i + 1] == '-') {
        size_t eol = text.find('\n', i);
        return {PieceKind::LineComment, eol == std::string_view::npos ? n : eol};
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
        size_t close = text.find("*/", i + 2);
        return {PieceKind::BlockComment, close == std::string_view::npos ? n : close + 2};
    }
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
        const char close = c == '[' ? ']' : c;
        for (size_t j = i + 1; j < n; ++j) {
            if (text[j] != close)
                continue;
            // A doubled quote such as 'it''s' is stepped over as text, but "]]" is not: the first
            // "]" closes a bracketed name.
            if (close != ']' && j + 1 < n && text[j + 1] == close) {
                ++j;
                continue;
            }
            return {PieceKind::Quoted, j + 1, true};
        }
        // An unclosed quote is still a Quoted piece, with closed left false.
        return {PieceKind::Quoted, n};
    }
    return {PieceKind::Other, i + 1};
}

} // namespace

std::vector<std::string_view> SplitStatements(std::string_view text)
{
    std::vector<std::string_view> out;
    TriggerTracker trigger;
    size_t start = 0;
    // Set by any word, symbol or quoted piece; a stretch of only blanks and comments stays unset
    // and is not emitted.
    bool significant = false;
    auto finish = [&](size_t end) {
        if (significant) {
            std::string_view piece = text.substr(start, end - start);
            // Only blanks are trimmed, so a comment at the start or end of a statement stays
            // inside its view; significant guarantees that b is found.
            size_t b = piece.find_first_not_of(" \t\r\n");
            size_t e = piece.find_last_not_of(" \t\r\n");
            out.emplace_back(piece.substr(b, e - b + 1));
        }
        significant = false;
        trigger.Reset();
    };

    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const Piece piece = PieceAt(text, i);
        const char c = text[i];
        // Comments add nothing to significance or trigger state, so a statement holding only
        // comments is dropped.
        if (piece.kind == PieceKind::LineComment || piece.kind == PieceKind::BlockComment) {
            i = piece.end;
        } else if (piece.kind == PieceKind::Quoted) {
            i = piece.end;
            significant = true;
            trigger.Other();
        } else if (c == ';') {
            // A ";" inside a trigger body is passed over and the statement goes on.
            if (trigger.Semicolon()) {
                finish(i);
                // The ";" itself belongs to neither statement.
                start = i + 1;
            }
            ++i;
        } else if (IsWordChar(c)) {
            size_t j = i;
            while (j < n && IsWordChar(text[j]))
                ++j;
            trigger.Word(text.substr(i, j - i));
            significant = true;
            i = j;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
        } else {
            trigger.Other();
            significant = true;
            ++i;
        }
    }
    // Emits the text after the last ";", so a batch without a trailing ";" still yields its final
    // statement.
    finish(n);
    return out;
}

std::string MaskSemicolons(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Piece piece = PieceAt(text, i);
        const char c = text[i];
        // whole is the full piece, so a ";" anywhere inside a comment or quoted piece is found.
        const std::string_view whole = text.substr(i, piece.end - i);
        const bool semicolon = whole.find(';') != std::string_view::npos;
        // The line comment's piece stops before its line break, so dropping it keeps the newline.
        if (piece.kind == PieceKind::LineComment) {
            if (!semicolon)
                out += whole;
        } else if (piece.kind == PieceKind::BlockComment) {
            // A single space keeps the tokens on either side of the dropped comment apart.
            out += semicolon ? std::string_view(" ") : whole;
        } else if (piece.kind == PieceKind::Quoted && (c == '[' || c == '`') && piece.closed && semicolon) {
            std::string_view name = whole.substr(1, whole.size() - 2);
            out += '"';
            for (size_t k = 0; k < name.size(); ++k) {
                // A doubled backtick inside a backtick name stands for one backtick, so one of the
                // pair is skipped.
                if (c == '`' && name[k] == '`' && k + 1 < name.size() && name[k + 1] == '`')
                    ++k;
                // An inner double quote is doubled for the new "..." form; for example `a;"b`
                // becomes "a;""b".
                if (name[k] == '"')
                    out += '"';
                out += name[k];
            }
            out += '"';
        } else {
            out += whole;
        }
        i = piece.end;
    }
    return out;
}

} // namespace ado::detail
