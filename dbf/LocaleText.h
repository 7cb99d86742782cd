#pragma once
// Texts shaped by the user's regional settings (the process locale), given
// as Windows-1251: the decimal point, the short date and time, and the
// system's error messages.
#include <string>

namespace tolvenka {

// The decimal point of LC_NUMERIC ("." under LC_ALL=C).
std::string localeDecimalPoint();

// A date in the short date format of LC_TIME (strftime's %x: MM/DD/YY under
// LC_ALL=C). The date must be a valid Gregorian date.
std::string localeShortDate(int year, int month, int day);

// A time of day in the time format of LC_TIME (strftime's %X).
std::string localeTime(int hour, int minute, int second);

// The system's text for an errno value.
std::string systemErrorText(int error);

} // namespace tolvenka
