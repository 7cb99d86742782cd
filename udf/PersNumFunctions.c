/*
 * Personal insurance numbers (SNILS): nine digits d1..d9 and a two-digit
 * check number. Str2PersNum reads either text form into a 32-bit integer,
 * negated when the check digits are wrong or missing; Num2CStr and
 * PERSNUM2STR print an integer in the plain and the formatted form.
 *
 * The most negative 32-bit integer, -2147483648, has no positive
 * counterpart. It is printed like every other negative value: its magnitude
 * 2147483648 is taken exactly (in unsigned arithmetic), its last nine digits
 * are printed and the check digits are left blank, so Num2CStr gives
 * "147483648  " and PERSNUM2STR gives "147-483-648   ".
 */
#include "Plovnik.h"

#include <stddef.h>

#define NUMBER_DIGITS 9
#define NUMBER_MODULUS 1000000000u
#define TEXT_CHARS_READ 14
#define LAST_NUMBER_POSITION 11
#define ALL_DIGITS 11

/* The magnitude of v, exact even for the most negative value. */
static uint32_t magnitude(int32_t v) {
    return v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
}

/* The check number of the last nine digits of v: the digits weighted 1 for
   the units up to 9 for the hundred-millions, summed, taken modulo 101, with
   100 counting as 0. Only meaningful for v >= 0. */
static int32_t PersNumChecksum(int32_t v) {
    uint32_t digits = magnitude(v) % NUMBER_MODULUS;
    uint32_t sum = 0;
    for (uint32_t weight = 1; weight <= NUMBER_DIGITS; ++weight) {
        sum += (digits % 10u) * weight;
        digits /= 10u;
    }
    const uint32_t rest = sum % 101u;
    return rest == 100u ? 0 : (int32_t)rest;
}

PLOVNIK_EXPORT int32_t PLOVNIK_CDECL Str2PersNum(const char* text) {
    if (text == NULL) {
        return 0;
    }
    int32_t number = 0;
    int32_t check = 0;
    int digitsFound = 0;
    for (int position = 1; position <= TEXT_CHARS_READ && text[position - 1] != '\0'; ++position) {
        const unsigned char ch = (unsigned char)text[position - 1];
        if (ch < '0' || ch > '9') {
            continue;
        }
        const int32_t digit = ch - '0';
        ++digitsFound;
        if (position <= LAST_NUMBER_POSITION && digitsFound <= NUMBER_DIGITS) {
            number = number * 10 + digit;
        } else if (digitsFound <= ALL_DIGITS) {
            /* At most three digits can land here (positions 12 to 14), so
               the check part stays below 1000. */
            check = check * 10 + digit;
        }
    }
    if (digitsFound == ALL_DIGITS && PersNumChecksum(number) == check) {
        return number;
    }
    return -number;
}

/* Writes the last nine digits of |v|, zero-padded, into the nine positions
   given, from the hundred-millions digit to the units. */
static void writeNineDigits(uint32_t digits, char* buffer, const int positions[NUMBER_DIGITS]) {
    for (int i = NUMBER_DIGITS - 1; i >= 0; --i) {
        buffer[positions[i]] = (char)('0' + digits % 10u);
        digits /= 10u;
    }
}

/* Writes the check number c as two digits, or two blanks for a negative v. */
static void writeCheckDigits(int32_t v, char* at) {
    if (v < 0) {
        at[0] = ' ';
        at[1] = ' ';
        return;
    }
    const int32_t c = PersNumChecksum(v);
    at[0] = (char)('0' + c / 10);
    at[1] = (char)('0' + c % 10);
}

PLOVNIK_EXPORT void PLOVNIK_CDECL Num2CStr(const int32_t* number, char* buffer) {
    if (number == NULL || buffer == NULL) {
        return;
    }
    static const int positions[NUMBER_DIGITS] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const int32_t v = *number;
    writeNineDigits(magnitude(v) % NUMBER_MODULUS, buffer, positions);
    writeCheckDigits(v, buffer + 9);
    buffer[11] = '\0';
}

PLOVNIK_EXPORT void PLOVNIK_CDECL PERSNUM2STR(const int32_t* number, char* buffer) {
    if (number == NULL || buffer == NULL) {
        return;
    }
    static const int positions[NUMBER_DIGITS] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    const int32_t v = *number;
    writeNineDigits(magnitude(v) % NUMBER_MODULUS, buffer, positions);
    buffer[3] = '-';
    buffer[7] = '-';
    buffer[11] = ' ';
    writeCheckDigits(v, buffer + 12);
    buffer[14] = '\0';
}
