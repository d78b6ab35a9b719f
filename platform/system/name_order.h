// The order of names in sorted lists and directory listings: alphabetical without regard to
// case, comparing whole characters as the user's language orders them, so that "été" stands
// between "E" and "f". File names are kept as the bytes they are; only their shown text is
// decoded.
#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <string_view>

// Less than 0, 0 or greater than 0 as a comes before, with or after b; names that differ only
// in case are equal.
int CompareNames(const QString& a, const QString& b);

// The key that orders names as CompareNames does, made once a name: comparing two keys costs
// far less than comparing the names (QCollatorSortKey::compare).
QCollatorSortKey NameSortKey(const QString& name);

// The text shown for a name's bytes: UTF-8, with a mark for each byte that is not.
QString DisplayName(std::string_view bytes);
