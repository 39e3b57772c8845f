// Samba's list syntax, as it reads the value of a list parameter (valid
// users, hosts allow, ...):
//  - elements are separated by blanks, tabs, commas, semicolons, carriage
//    returns and line feeds; runs of separators make no empty element;
//  - a double quote starts or ends a stretch in which separators are part of
//    the element; the quote itself is dropped and there is no escape, so
//    `a"b c"d` is the one element `ab cd`, `""` an empty element, and a quote
//    left open runs to the end of the value;
//  - everything else stays as written: prefixes such as @, + and &, EXCEPT,
//    networks and masks are elements like any other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The elements Samba takes from a list value, in its order.
std::vector<std::string> SambaListElements(std::string_view value);

// How a list is written: its elements separated by one blank, each element
// that is empty, holds a separator or another blank, or ends in a backslash
// in double quotes.
// SambaListElements of the result gives `elements` back whenever no element
// holds a double quote.
std::string SambaListText(const std::vector<std::string>& elements);

// Whether `value` is already written as SambaListText writes its elements:
// no quote, no separator but single blanks, no blank at either end, no
// element ending in a backslash.
bool IsPlainSambaList(std::string_view value);

// Why a list value given for writing would not be read as meant, or "" when
// it would: a double quote left open, an element holding a line break, or an
// element holding a run of blanks (Samba keeps one).
std::string ListValueProblem(std::string_view value);
