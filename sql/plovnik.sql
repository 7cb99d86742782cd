/* External functions of the Plovnik library.

   The server loads libPlovnik.so (Plovnik.dll on Windows) from a directory
   listed in firebird.conf as "UdfAccess = Restrict <dir>".

   Strings are CSTRING passed by reference. The word functions return a
   pointer into their first argument's buffer, so the result has the same
   declared length and is never freed by the server (no FREE_IT). The
   formatting functions fill their second parameter, a buffer the server
   allocates with the declared length plus one byte for the NUL: 11 + 1 = 12
   bytes for NUM2CSTR and 14 + 1 = 15 bytes for PERSNUM2STR, exactly what
   they write. */

DECLARE EXTERNAL FUNCTION GETWORD
  CSTRING(255), INTEGER, INTEGER
  RETURNS CSTRING(255)
  ENTRY_POINT 'GetWord' MODULE_NAME 'Plovnik';

DECLARE EXTERNAL FUNCTION GETLASTWORD
  CSTRING(255), INTEGER, INTEGER
  RETURNS CSTRING(255)
  ENTRY_POINT 'GetLastWord' MODULE_NAME 'Plovnik';

DECLARE EXTERNAL FUNCTION STR2PERSNUM
  CSTRING(255)
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'Str2PersNum' MODULE_NAME 'Plovnik';

DECLARE EXTERNAL FUNCTION NUM2CSTR
  INTEGER, CSTRING(11)
  RETURNS PARAMETER 2
  ENTRY_POINT 'Num2CStr' MODULE_NAME 'Plovnik';

DECLARE EXTERNAL FUNCTION PERSNUM2STR
  INTEGER, CSTRING(14)
  RETURNS PARAMETER 2
  ENTRY_POINT 'PERSNUM2STR' MODULE_NAME 'Plovnik';
