// The text of the settings file's plain form, as the library's file reader and writer see it:
// UTF-8 checks, how names compare, and the escapes of names and values.
//
// Thread: pure functions on their arguments. Errors: none; a check answers false instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings_text {

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF), as the library's
// reader takes a file without a byte order mark.
bool IsStrictUtf8(std::string_view text);

// Names compare as the library compares them: code point by code point, each lowered.
void AppendFolded(std::string_view name, std::string& folded);
std::string Fold(std::string_view name);

bool IsAsciiSpace(char c);
// Whether the text starts with what the library's reader skips as white space.
bool StartsWithSpace(std::string_view text);

// A name as the file shows it, its escapes ("\" before any character) removed.
void AppendUnescaped(std::string_view raw, std::string& name);
std::string Unescape(std::string_view raw);

// A value as the file shows it, quotes and escapes removed; false where the library's reader
// would have something to say about it.
bool AppendUnquoted(std::string_view text, std::string& value);

// A section's path as the file names it: non-empty names between single slashes, none "." or "..".
bool IsPlainPath(std::string_view path);

// A name as the library's writer puts it in the file: "\" before every character that is neither
// a letter or digit nor one of a few safe ones.
void AppendEscapedName(std::string_view name, std::string& out);
// A value as the library's writer puts it in the file: line breaks, TABs and backslashes escaped,
// quoted when it starts with a blank or a quote.
void AppendStoredValue(std::string_view value, std::string& out);

// What the library's reader cannot take without complaining of itself on standard error: a key
// line without a name, a section given again (left out with its keys: the first stands) and a
// key given again in its section (the earlier line left out: the last counts, as in the reader).
// Empty when the file holds neither; otherwise the bytes without those lines, and in `refused`
// what was left out, each as "line <n>: <why>", lines counted as the reader counts them.
std::optional<std::string> WithoutRefusedLines(std::string_view bytes, std::vector<std::string>& refused);

} // namespace settings_text
