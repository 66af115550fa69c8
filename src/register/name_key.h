#pragma once

#include <QString>

namespace vemo {

// The member name key, by which the daily import finds a member in the register. The name is
// put in Unicode NFC first, so that a name written decomposed finds the member of the composed
// one. Then each character gives, one after the other:
// - a Windows-1252 character: the decimal text of its code ("Zoé" gives "90111233"), as the
//   keys stored in older registers;
// - any other character: "0" and its code point in exactly 7 decimal digits ("★" gives
//   "00009733"). No printable Windows-1252 code begins with 0, so two different names never
//   share a key.
// Letter case and accents are kept: "Bob" and "bob" differ.
QString calcul_ascii(const QString& name);

// Whether key is the key of this name as older versions wrote it: the name not normalised,
// every character without a Windows-1252 code counted as the question mark (63), once per
// code point or once per UTF-16 unit. Only to recognise stored keys.
bool isLegacyNameKey(const QString& name, const QString& key);

// Whether this name holds a character outside Windows-1252, the only names whose key the older
// rule wrote otherwise: a name of Windows-1252 characters only is always in NFC already.
bool keyRuleChanged(const QString& name);

// The Windows-1252 code of one character (a code point), or 63 when it has none.
int windows1252Code(char32_t character);

} // namespace vemo
