/*
 * Plovnik: external functions (UDFs) loaded by the Firebird server.
 *
 * Every entry point uses the C calling convention and takes all of its
 * arguments by reference, as the server's UDF interface passes them. None of
 * them allocates memory, keeps state or touches anything but its arguments,
 * so the server may call them from any number of threads at once. They never
 * fail: every input gives a result. The integer arguments are only read.
 */
#ifndef PLOVNIK_H
#define PLOVNIK_H

#include <stdint.h>

#if defined(_WIN32)
#define PLOVNIK_CDECL __cdecl
#if defined(PLOVNIK_BUILD)
#define PLOVNIK_EXPORT __declspec(dllexport)
#else
#define PLOVNIK_EXPORT __declspec(dllimport)
#endif
#else
#define PLOVNIK_CDECL
#define PLOVNIK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Word functions. The text is cut at every occurrence of the delimiter byte
 * into fields (runs of delimiters are not merged; an empty text is one empty
 * field). *delimiter from 1 to 255 is that byte; any other value means the
 * blank. k = |*index| (0 counts as 1) selects a field. The result always lies
 * inside the text's own buffer, which may be shortened in place by a NUL.
 */

/* *index >= 0: field k from the start; *index < 0: everything after it. */
PLOVNIK_EXPORT char* PLOVNIK_CDECL GetWord(char* text, const int32_t* index,
                                           const int32_t* delimiter);

/* *index >= 0: field k from the end; *index < 0: everything before it. */
PLOVNIK_EXPORT char* PLOVNIK_CDECL GetLastWord(char* text, const int32_t* index,
                                               const int32_t* delimiter);

/*
 * Personal insurance numbers: nine digits and a two-digit check number.
 * A negative integer stands for a number whose check digits are wrong or
 * missing; its magnitude holds the nine digits.
 */

/* Reads a number from the first 14 characters of text, in the plain form
   DDDDDDDDDCC or the formatted form DDD-DDD-DDD CC; negative unless valid. */
PLOVNIK_EXPORT int32_t PLOVNIK_CDECL Str2PersNum(const char* text);

/* Writes exactly 12 bytes: nine digits, two check digits (blanks for a
   negative number) and a NUL. */
PLOVNIK_EXPORT void PLOVNIK_CDECL Num2CStr(const int32_t* number, char* buffer);

/* Writes exactly 15 bytes: DDD-DDD-DDD, a blank, two check digits (blanks for
   a negative number) and a NUL. */
PLOVNIK_EXPORT void PLOVNIK_CDECL PERSNUM2STR(const int32_t* number, char* buffer);

#ifdef __cplusplus
}
#endif

#endif /* PLOVNIK_H */
