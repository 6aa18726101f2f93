#pragma once
// Marks a string literal as a text key of the language database, so the key test finds it
// and fails the build's tests when the key lacks its German or English text.
//
//   TextKey("YesBtn")      a key of the table "trans"
//   HintKey("StartItem")   a key of the table "hints"
//
// Keys of the numbered families ("TEXT_030", "ERROR_012", "CE_021", "ERRNUM_005") and the
// named families "ADDR_CONF_..." and "ASSIGN_OSSD1"/"ASSIGN_OSSD2" need no mark: any string
// literal that is exactly such a key is taken as a key of "trans".
// Keys built at run time ("ICON_%04d", component names) are not seen by the test.

constexpr const char* TextKey(const char* key) { return key; }
constexpr const char* HintKey(const char* key) { return key; }
