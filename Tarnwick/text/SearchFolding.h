#pragma once

#include <string>
#include <string_view>

// The form in which names are searched: case, accents and character width folded away, so that a
// typed fragment finds "Résumé" and its full-width spelling alike. Names and queries go through the
// same function, so a match of folded bytes is a match of the texts.
namespace Tarnwick::text {

// Invalid UTF-8 repaired (U+FFFD), canonically decomposed, nonspacing marks dropped, then NFKC with
// case folding. Pure ASCII is lower-cased directly, with the same result.
std::string searchFolded(std::string_view bytes);

// Appends searchFolded(bytes) to `out`: an index folds millions of names into one buffer.
void appendSearchFolded(std::string_view bytes, std::string& out);

// The fast path alone, for a caller with its own buffer: when every byte is ASCII, writes
// searchFolded(bytes), which is as long, to `out` and returns true. Otherwise returns false, and
// what it wrote to `out` means nothing.
bool asciiSearchFolded(std::string_view bytes, char* out);

// The text without white space and line breaks at either end (Unicode space, line and paragraph
// separators, tab, line feed to carriage return and U+0085); inner ones stay. Invalid UTF-8 is
// repaired first.
std::string trimmedWhitespace(std::string_view bytes);

} // namespace Tarnwick::text
