// Fuzzes the five Plovnik entry points with the buffers sized as the server
// sizes them (a CSTRING(n) argument gets n + 1 bytes, zero-filled before the
// value is copied in) and compares every result and every buffer byte with a
// straightforward model built on std::string. Any difference aborts.
#include "Plovnik.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Declared lengths in sql/plovnik.sql.
constexpr size_t kTextLength = 255;
// 9 digits plus 2 check digits.
constexpr size_t kPlainLength = 11;
// The same 11 characters with two dashes and a space, as in "123-456-789 01".
constexpr size_t kFormattedLength = 14;

void fail(const char* what) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    // Aborting makes the fuzzer keep the input as a crash.
    std::abort();
}

// A heap buffer of exactly `size` bytes, so the sanitizer sees any write past
// its end; zero-filled, then the text copied in.
std::unique_ptr<char[]> serverBuffer(size_t size, const std::string& text) {
    std::unique_ptr<char[]> buffer(new char[size]);
    // The zero fill stands in for the terminator, which memcpy does not copy, and it leaves every
    // byte after the text zero. text.size() must be below size.
    std::memset(buffer.get(), 0, size);
    std::memcpy(buffer.get(), text.data(), text.size());
    return buffer;
}

struct Field {
    size_t start;
    size_t end; // position of the delimiter after it, or the text's length
};

// Scanning runs to i == size so the last field is closed. The result always has at least one
// field: "" gives one empty field, and "a,,b" with ',' gives [0,1], [2,2] and [3,4].
std::vector<Field> splitFields(const std::string& text, unsigned char delimiter) {
    std::vector<Field> fields;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || static_cast<unsigned char>(text[i]) == delimiter) {
            fields.push_back({start, i});
            start = i + 1;
        }
    }
    return fields;
}

unsigned char delimiterOf(int32_t code) {
    // 0 and any code outside 1..255 fall back to a blank as the delimiter.
    return (code >= 1 && code <= 255) ? static_cast<unsigned char>(code) : ' ';
}

uint64_t fieldNumberOf(int32_t n) {
    // The magnitude is taken in 64 bits, so INT32_MIN gives 2147483648 without overflow. 0 counts
    // as field 1.
    return n == 0 ? 1 : static_cast<uint64_t>(n < 0 ? -static_cast<int64_t>(n) : n);
}

// Expected result and buffer (the text's bytes) after a word function.
struct WordOutcome {
    std::string result;
    std::string buffer;
};

// Take "a b c". n = 2 gives "b" with the buffer "a b\0c". n = −1 gives "b c", the text after the
// first k fields, and needs k < w. An index out of range gives "" with the buffer untouched.
WordOutcome modelGetWord(const std::string& text, int32_t n, int32_t code) {
    const std::vector<Field> fields = splitFields(text, delimiterOf(code));
    const uint64_t k = fieldNumberOf(n);
    const uint64_t w = fields.size();
    WordOutcome out{"", text};
    if (n >= 0) {
        if (k <= w) {
            const Field& f = fields[k - 1];
            out.result = text.substr(f.start, f.end - f.start);
            if (f.end < text.size()) {
                out.buffer[f.end] = '\0';
            }
        }
    } else if (k < w) {
        out.result = text.substr(fields[k - 1].end + 1);
    }
    return out;
}

// Counting is from the end. With "a b c", n = 1 gives "c". n = −1 finds fields[2], which starts at
// 4, so the result is "a b" and a NUL goes at 3. Once k ≥ w, a non-empty text has its first byte
// set to NUL.
WordOutcome modelGetLastWord(const std::string& text, int32_t n, int32_t code) {
    const std::vector<Field> fields = splitFields(text, delimiterOf(code));
    const uint64_t k = fieldNumberOf(n);
    const uint64_t w = fields.size();
    WordOutcome out{"", text};
    if (n >= 0) {
        if (k <= w) {
            const Field& f = fields[w - k];
            out.result = text.substr(f.start, f.end - f.start);
            if (f.end < text.size()) {
                out.buffer[f.end] = '\0';
            }
        }
    } else if (k < w) {
        const Field& f = fields[w - k];
        out.result = text.substr(0, f.start - 1);
        out.buffer[f.start - 1] = '\0';
    } else if (!text.empty()) {
        out.buffer[0] = '\0';
    }
    return out;
}

void checkWordFunction(char* (*function)(char*, const int32_t*, const int32_t*),
                       const WordOutcome& expected, const std::string& text, int32_t n,
                       int32_t code) {
    const size_t size = kTextLength + 1;
    std::unique_ptr<char[]> buffer = serverBuffer(size, text);
    const char* result = function(buffer.get(), &n, &code);
    // A word function must return a pointer into its own argument buffer, never elsewhere.
    if (result < buffer.get() || result >= buffer.get() + size) {
        fail("word result outside argument 1's buffer");
    }
    if (std::strlen(result) != expected.result.size() ||
        std::memcmp(result, expected.result.data(), expected.result.size()) != 0) {
        fail("word result");
    }
    if (std::memcmp(buffer.get(), expected.buffer.data(), expected.buffer.size()) != 0) {
        fail("word buffer contents");
    }
    // The check starts at the text's own terminator. Every byte up to the buffer's end must still
    // be zero.
    for (size_t i = text.size(); i < size; ++i) {
        if (buffer[i] != '\0') {
            fail("word function wrote past the text");
        }
    }
}

// Digits are weighted 9 down to 1 from the most significant, and the sum is taken modulo 101, with
// 100 mapped to 0. For 000000001 the sum is 1 and the check is 1; for 100000000 the check is 9.
int32_t modelChecksum(uint32_t nineDigits) {
    uint32_t sum = 0;
    for (uint32_t weight = 9, div = 100000000; weight >= 1; --weight, div /= 10) {
        sum += (nineDigits / div % 10) * weight;
    }
    return sum % 101 == 100 ? 0 : static_cast<int32_t>(sum % 101);
}

// Only the first 14 characters count, and non-digits are skipped. Digits within the first 11
// characters fill the nine-digit number, up to nine of them, and the next digits, up to the 11th,
// form the check. A valid result needs exactly 11 digits and a matching check; any other input
// returns the number negated.
int32_t modelStr2PersNum(const std::string& text) {
    const std::string head = text.substr(0, 14);
    int64_t number = 0;
    int64_t check = 0;
    int digits = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] < '0' || head[i] > '9') {
            continue;
        }
        ++digits;
        if (i + 1 <= 11 && digits <= 9) {
            number = number * 10 + (head[i] - '0');
        } else if (digits <= 11) {
            check = check * 10 + (head[i] - '0');
        }
    }
    const int32_t n32 = static_cast<int32_t>(number);
    return (digits == 11 && modelChecksum(static_cast<uint32_t>(number)) == check) ? n32 : -n32;
}

std::string modelPrint(int32_t number, bool formatted) {
    const int64_t wide = number;
    // The magnitude is taken in 64 bits and reduced to nine digits, so INT32_MIN is handled too.
    const uint32_t nine = static_cast<uint32_t>((wide < 0 ? -wide : wide) % 1000000000);
    char digits[10];
    std::snprintf(digits, sizeof digits, "%09u", static_cast<unsigned>(nine));
    char check[3] = "  ";
    if (number >= 0) {
        std::snprintf(check, sizeof check, "%02d", static_cast<int>(modelChecksum(nine)));
    }
    const std::string d(digits);
    if (!formatted) {
        // The trailing NUL is part of the expectation, so its length equals the declared length +
        // 1.
        return d + check + '\0';
    }
    // For 1 this gives "000-000-001 01". A negative number gets two blanks where the check goes.
    return d.substr(0, 3) + '-' + d.substr(3, 3) + '-' + d.substr(6, 3) + ' ' + check + '\0';
}

void checkPrinter(void (*printer)(const int32_t*, char*), size_t declaredLength, int32_t number,
                  bool formatted) {
    const size_t size = declaredLength + 1;
    std::unique_ptr<char[]> buffer = serverBuffer(size, "");
    const int32_t argument = number;
    printer(&argument, buffer.get());
    const std::string expected = modelPrint(number, formatted);
    // The whole buffer is compared, terminator included.
    if (expected.size() != size || std::memcmp(buffer.get(), expected.data(), size) != 0) {
        fail(formatted ? "PERSNUM2STR output" : "Num2CStr output");
    }
    // Reading the printed form back gives the number again (zero carries no sign).
    if (number >= -999999999 && number <= 999999999 && Str2PersNum(buffer.get()) != number) {
        fail("printed number does not read back");
    }
}

int32_t pickIndex(FuzzedDataProvider& data) {
    // Half the picks are small indexes, so they land on real fields of short texts.
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<int32_t>(-6, 6)
                              : data.ConsumeIntegral<int32_t>();
}

int32_t pickDelimiter(FuzzedDataProvider& data) {
    // The choices are a blank, a comma, any byte code including 0, or any 32-bit code, which
    // mostly falls back to a blank.
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return 32;
    case 1:
        return ',';
    case 2:
        return data.ConsumeIntegralInRange<int32_t>(0, 255);
    default:
        return data.ConsumeIntegral<int32_t>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int32_t n = pickIndex(data);
    const int32_t code = pickDelimiter(data);
    const int32_t number = data.ConsumeIntegral<int32_t>();
    std::string text = data.ConsumeRandomLengthString(kTextLength);
    text.resize(std::strlen(text.c_str())); // a CSTRING ends at its first NUL

    checkWordFunction(&GetWord, modelGetWord(text, n, code), text, n, code);
    checkWordFunction(&GetLastWord, modelGetLastWord(text, n, code), text, n, code);

    // Str2PersNum gets a fresh copy, because the word functions wrote NULs into their own buffers.
    std::unique_ptr<char[]> numberText = serverBuffer(kTextLength + 1, text);
    if (Str2PersNum(numberText.get()) != modelStr2PersNum(text)) {
        fail("Str2PersNum result");
    }

    checkPrinter(&Num2CStr, kPlainLength, number, false);
    checkPrinter(&PERSNUM2STR, kFormattedLength, number, true);
    return 0;
}
