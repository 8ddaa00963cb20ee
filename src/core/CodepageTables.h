/*
 * Each page has two tables indexed by byte value: the byte's Unicode character, and its capital as
 * a byte of the same page.
 */
#pragma once
// Tables written by scripts/gen_codepages.py.

namespace lorvane::detail {

extern const char32_t kCp1250ToUnicode[256];
extern const unsigned char kCp1250Upper[256];
extern const char32_t kCp1251ToUnicode[256];
extern const unsigned char kCp1251Upper[256];
extern const char32_t kCp1252ToUnicode[256];
extern const unsigned char kCp1252Upper[256];

}  // namespace lorvane::detail
