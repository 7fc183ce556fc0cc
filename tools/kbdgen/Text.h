#pragma once
// Text helpers of kbdgen: UTF-8 and Windows-1252, without Qt, so the tool stays standalone.
#include <optional>
#include <string>
#include <string_view>

namespace kbdgen {

// Appends one code point as UTF-8.
void AppendUtf8(std::string &out, char32_t cp);
std::string ToUtf8(std::u32string_view text);
// Strict decoder: nullopt for malformed input.
std::optional<std::u32string> FromUtf8(std::string_view bytes);

// Windows-1252 with the five unassigned bytes mapped to the C1 controls of the same value,
// as the editor's own code page table does.
char32_t Cp1252ToUnicode(unsigned char byte);
// -1 when the code point has no byte.
int UnicodeToCp1252(char32_t cp);
std::u32string FromCp1252(std::string_view bytes);

// Layout files are code page text; a file holding a character outside the code page is
// written as UTF-8 with a byte-order mark instead of losing the character.
std::string EncodeFileText(std::u32string_view text);
// Reads file bytes back: a mark wins, then an "$encode" header, then bytes that are valid
// UTF-8 with a multi-byte sequence, else the code page.
std::u32string DecodeFileText(std::string_view bytes, std::string *encodingName = nullptr);

std::u32string ToLower(std::u32string_view text);  // ASCII letters only
bool ParseInt(std::u32string_view text, int &value);  // optional sign, decimal digits

}  // namespace kbdgen
