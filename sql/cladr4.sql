/*
  Classifier database: the tables, external tables, procedures and functions
  that hold and load the KLADR address classifier.

  Run it once on a fresh database created with DEFAULT CHARACTER SET WIN1251
  (dialect 3), statement by statement with auto-commit, or with isql -i.
  Only block comments are used, and the text of the statements is plain
  ASCII, so the script means the same on any connection character set.

  External files are named without a directory: the server finds them in the
  directory that its ExternalFileAccess = Restrict setting names. They are
  fixed-width Windows-1251 lines ending in CR LF, written by the export: every
  character field left-justified in its own width (UNO only 2 wide), letters
  upper-cased.
*/

/* ===================================================================== */
/* External function from the Plovnik library                             */
/* ===================================================================== */

/* GETWORD(text, n, delimiter): the n-th delimiter-separated field of the
   text; the library cuts it in place, so the result lives in argument 1's
   buffer and must not be freed. */
DECLARE EXTERNAL FUNCTION GETWORD
  CSTRING(255), INTEGER, INTEGER
  RETURNS CSTRING(255)
  ENTRY_POINT 'GetWord' MODULE_NAME 'Plovnik';

/* RTRIM(text): the text without its trailing blanks, as the ib_udf library
   of older servers offered it. Firebird 3 has no built-in function of that
   name, and the word dictionary is loaded with it. */
SET TERM ^ ;
CREATE FUNCTION RTRIM (S VARCHAR(255))
RETURNS VARCHAR(255)
AS
BEGIN
  RETURN TRIM(TRAILING FROM S);
END^
SET TERM ; ^

/* ===================================================================== */
/* External tables over the exported text files                          */
/* ===================================================================== */

/* NAMES.TXT: the sorted list of distinct object names, 40 characters. */
CREATE TABLE EXTNAMES EXTERNAL FILE 'NAMES.TXT' (
  NAM      CHAR(40),
  CRLF     CHAR(2)
);

/* SOCRBASE.TXT: LEVEL C5, SCNAME C10, SOCRNAME C29, KOD_T_ST C3. */
CREATE TABLE EXTSOCR EXTERNAL FILE 'SOCRBASE.TXT' (
  LEVEL    CHAR(5),
  SCNAME   CHAR(10),
  SOCRNAME CHAR(29),
  KOD_T_ST CHAR(3),
  CRLF     CHAR(2)
);

/* KLADR.TXT: NAME C40, SOCR C10, CODE C13 = SS RRR GGG PPP AA, INDEX C6,
   GNINMB C4, UNO (2 wide), OCATD C11, STATUS C1. CACT is the actuality
   part of the code, "00" for an actual object. */
CREATE TABLE EXTKLADR EXTERNAL FILE 'KLADR.TXT' (
  NAME     CHAR(40),
  SOCR     CHAR(10),
  CREGN    CHAR(2),
  CDIST    CHAR(3),
  CTOWN    CHAR(3),
  CPNKT    CHAR(3),
  CACT     CHAR(2),
  PINDEX   CHAR(6),
  GNINMB   CHAR(4),
  UNO      CHAR(2),
  OCATD    CHAR(11),
  STATUS   CHAR(1),
  CRLF     CHAR(2)
);

/* STREET.TXT: NAME C40, SOCR C10, CODE C17 = SS RRR GGG PPP UUUU AA,
   INDEX C6, GNINMB C4, UNO (2 wide), OCATD C11. */
CREATE TABLE EXTSTREET EXTERNAL FILE 'STREET.TXT' (
  NAME     CHAR(40),
  SOCR     CHAR(10),
  CREGN    CHAR(2),
  CDIST    CHAR(3),
  CTOWN    CHAR(3),
  CPNKT    CHAR(3),
  CSTRT    CHAR(4),
  CACT     CHAR(2),
  PINDEX   CHAR(6),
  GNINMB   CHAR(4),
  UNO      CHAR(2),
  OCATD    CHAR(11),
  CRLF     CHAR(2)
);

/* DOMA.TXT: NAME C40, KORP C10, SOCR C10, CODE C19 = SS RRR GGG PPP UUUU
   DDDD, INDEX C6, GNINMB C4, UNO (2 wide), OCATD C11. A street part of
   "0000" means houses attached directly to the settlement. */
CREATE TABLE EXTDOMA EXTERNAL FILE 'DOMA.TXT' (
  NAME     CHAR(40),
  KORP     CHAR(10),
  SOCR     CHAR(10),
  CREGN    CHAR(2),
  CDIST    CHAR(3),
  CTOWN    CHAR(3),
  CPNKT    CHAR(3),
  CSTRT    CHAR(4),
  CBLD     CHAR(4),
  PINDEX   CHAR(6),
  GNINMB   CHAR(4),
  UNO      CHAR(2),
  OCATD    CHAR(11),
  CRLF     CHAR(2)
);

/* ===================================================================== */
/* Names, abbreviations                                                  */
/* ===================================================================== */

/* Distinct names of addressed objects. IDN numbers them in insertion
   order, which is alphabetical because they are inserted sorted. A name is
   kept once: loading the same list again is refused by the unique index.
   Trailing blanks of the fixed-width list are dropped on insert. */
CREATE GENERATOR GEN_CLNAME_IDN;

CREATE TABLE CLNAME (
  IDN      INTEGER NOT NULL,
  NAME     VARCHAR(40) NOT NULL,
  CONSTRAINT PK_CLNAME PRIMARY KEY (IDN)
);
CREATE UNIQUE INDEX UX_CLNAME_NAME ON CLNAME (NAME);
/* Fallback lookup for a name that the name list merged, ignoring letter
   case, with another spelling (Latin letters, YO). */
CREATE INDEX IX_CLNAME_UNAME ON CLNAME COMPUTED BY (UPPER(NAME));

SET TERM ^ ;
CREATE TRIGGER CLNAME_BI FOR CLNAME ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.IDN IS NULL) THEN
    NEW.IDN = NEXT VALUE FOR GEN_CLNAME_IDN;
  NEW.NAME = TRIM(TRAILING FROM NEW.NAME);
END^
SET TERM ; ^

/* Distinct abbreviations of object types: at most one row per SOCR, since
   IDS is looked up by SOCR with single-row subqueries. */
CREATE GENERATOR GEN_CLSOCR_IDS;

CREATE TABLE CLSOCR (
  IDS      INTEGER NOT NULL,
  SOCR     VARCHAR(10) NOT NULL,
  CONSTRAINT PK_CLSOCR PRIMARY KEY (IDS)
);
CREATE UNIQUE INDEX UX_CLSOCR_SOCR ON CLSOCR (SOCR);

SET TERM ^ ;
CREATE TRIGGER CLSOCR_BI FOR CLSOCR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.IDS IS NULL) THEN
    NEW.IDS = NEXT VALUE FOR GEN_CLSOCR_IDS;
  NEW.SOCR = TRIM(TRAILING FROM NEW.SOCR);
END^
SET TERM ; ^

/* Abbreviations with their full names and type codes. One IDS may carry
   several abbreviations (the one-word full names are added as further
   abbreviations of the same IDS), so there is no key. Text comparisons
   ignore trailing blanks; they are dropped on writing all the same. */
CREATE TABLE CLABBR (
  SOCR     VARCHAR(10),
  IDS      INTEGER,
  FULLNAME VARCHAR(29),
  CODSOCR  VARCHAR(3)
);
CREATE INDEX IX_CLABBR_IDS ON CLABBR (IDS);
/* A row is kept once, so that loading the same abbreviation file again is
   refused instead of doubling the table. */
CREATE UNIQUE INDEX UX_CLABBR ON CLABBR (IDS, SOCR, FULLNAME);

SET TERM ^ ;
CREATE TRIGGER CLABBR_BIU FOR CLABBR ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  NEW.SOCR = TRIM(TRAILING FROM NEW.SOCR);
  NEW.FULLNAME = TRIM(TRAILING FROM NEW.FULLNAME);
  NEW.CODSOCR = TRIM(TRAILING FROM NEW.CODSOCR);
END^
SET TERM ; ^

/* ===================================================================== */
/* Address objects                                                       */
/* ===================================================================== */

/* One row per actual object of KLADR (CODSTREET 0) and per actual street
   (CODSTREET the street number). IDN and IDS give the name (CLNAME) and the
   abbreviation (CLSOCR). PINDEX is the object's own postal index as the
   classifier gives it; IDXMIN and IDXMAX are the range of postal indexes of
   the object, of its houses and, for a settlement, of its streets. An empty
   or malformed index is NULL. The row is kept narrow and the primary key is
   its only index: the table is large and written several times during the
   load. */
CREATE TABLE CLADR2 (
  CODREG    CHAR(2) NOT NULL,
  CODDISTR  CHAR(3) NOT NULL,
  CODTOWN   CHAR(3) NOT NULL,
  CODPUNKT  CHAR(3) NOT NULL,
  CODSTREET INTEGER NOT NULL,
  IDN       INTEGER,
  IDS       INTEGER,
  PINDEX    INTEGER,
  IDXMIN    INTEGER,
  IDXMAX    INTEGER,
  CONSTRAINT PK_CLADR2 PRIMARY KEY (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET)
);

/* OKATO code of every settlement (CSTRT 0) and street. */
CREATE TABLE CLATD (
  CREGN    CHAR(2) NOT NULL,
  CDIST    CHAR(3) NOT NULL,
  CTOWN    CHAR(3) NOT NULL,
  CPNKT    CHAR(3) NOT NULL,
  CSTRT    INTEGER NOT NULL,
  CATD     CHAR(11)
);
CREATE INDEX IX_CLATD_CODE ON CLATD (CREGN, CDIST, CTOWN, CPNKT, CSTRT);

/* Postal index ranges taken to belong to a region, one row per three-digit
   prefix P: IDXFIRST = P * 1000, IDXLAST = P * 1000 + 999, NOBJ = the
   number of objects of the region whose own index has that prefix. Derived
   from the loaded data by COR_REGN_IDX. */
CREATE TABLE CLREGIDX (
  CODREG   CHAR(2) NOT NULL,
  IDXFIRST INTEGER NOT NULL,
  IDXLAST  INTEGER NOT NULL,
  NOBJ     INTEGER,
  CONSTRAINT PK_CLREGIDX PRIMARY KEY (CODREG, IDXFIRST)
);

/* Working sets of COR_REGN_IDX, emptied at the end of the transaction:
   the number of objects per region and combination of index prefixes, the
   prefixes derived for each region, the combinations found not to belong
   to their region, and the rows to correct, with the range of their houses'
   indexes that do belong. */
CREATE GLOBAL TEMPORARY TABLE TMP_IDXPFX (
  CODREG   CHAR(2) NOT NULL,
  OWNPFX   INTEGER,
  MINPFX   INTEGER,
  MAXPFX   INTEGER,
  NOBJ     INTEGER
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMP_REGPFX (
  CODREG   CHAR(2) NOT NULL,
  PFX      INTEGER NOT NULL,
  NOBJ     INTEGER,
  CONSTRAINT PK_TMP_REGPFX PRIMARY KEY (CODREG, PFX)
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMP_BADPFX (
  CODREG   CHAR(2) NOT NULL,
  MINPFX   INTEGER NOT NULL,
  MAXPFX   INTEGER NOT NULL,
  CONSTRAINT PK_TMP_BADPFX PRIMARY KEY (CODREG, MINPFX, MAXPFX)
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMP_FIXIDX (
  CODREG    CHAR(2) NOT NULL,
  CODDISTR  CHAR(3) NOT NULL,
  CODTOWN   CHAR(3) NOT NULL,
  CODPUNKT  CHAR(3) NOT NULL,
  CODSTREET INTEGER NOT NULL,
  CSTRT     CHAR(4),
  PINDEX    INTEGER,
  IDXMIN    INTEGER,
  IDXMAX    INTEGER,
  HOUSEMIN  INTEGER,
  HOUSEMAX  INTEGER,
  CONSTRAINT PK_TMP_FIXIDX PRIMARY KEY (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET)
) ON COMMIT DELETE ROWS;

/* ===================================================================== */
/* Words of names and abbreviations                                      */
/* ===================================================================== */

/* Dictionary of words. Looked up by WRD for every word of every name, hence
   the index; duplicates are tolerated, so it is not unique. */
CREATE GENERATOR GEN_CLWORDS_IDW;

CREATE TABLE CLWORDS (
  IDW      INTEGER NOT NULL,
  WRD      VARCHAR(63),
  CONSTRAINT PK_CLWORDS PRIMARY KEY (IDW)
);
CREATE INDEX IX_CLWORDS_WRD ON CLWORDS (WRD);

SET TERM ^ ;
CREATE TRIGGER CLWORDS_BI FOR CLWORDS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.IDW IS NULL) THEN
    NEW.IDW = NEXT VALUE FOR GEN_CLWORDS_IDW;
END^
SET TERM ; ^

/* Word IDW stands at position POS of name IDN. */
CREATE TABLE WLIST (
  IDN      INTEGER NOT NULL,
  POS      INTEGER NOT NULL,
  IDW      INTEGER NOT NULL
);
CREATE INDEX IX_WLIST_IDN ON WLIST (IDN);
CREATE INDEX IX_WLIST_IDW ON WLIST (IDW);

/* Word IDW stands at position POS of an abbreviation of IDS. Several
   abbreviations share one IDS, so (IDS, POS) repeats. */
CREATE TABLE SLIST (
  IDS      INTEGER NOT NULL,
  POS      INTEGER NOT NULL,
  IDW      INTEGER NOT NULL
);
CREATE INDEX IX_SLIST_IDS ON SLIST (IDS);
CREATE INDEX IX_SLIST_IDW ON SLIST (IDW);

/* Words of the abbreviations. Together with SLIST its presence marks the
   schema that has the abbreviation cross-references. */
CREATE TABLE WSOCR (
  WRD      VARCHAR(63)
);

/* ===================================================================== */
/* Procedures. Each returns one row: INS rows inserted, UPD rows updated,  */
/* DUP rows met again unchanged. Running one again changes nothing.       */
/* ===================================================================== */

SET TERM ^ ;

/* Actual objects of KLADR.TXT (actuality "00") into CLADR2 with street
   code 0. The name is looked up in CLNAME the way the name list normalises
   it (trailing blanks dropped, each pair of blanks taken as one), falling
   back to a match that ignores letter case; the abbreviation in CLSOCR.

   While CLADR2 holds no settlement yet, the objects go in with one
   INSERT ... SELECT. Otherwise (or if the file repeats a code) each object
   is compared with its row: a new one is inserted, a changed one updated
   (its index range only widened, since the index steps own it), an equal
   one counted as met again. */
CREATE PROCEDURE UPDATE_KLADR
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE IDN INTEGER;
DECLARE VARIABLE IDS INTEGER;
DECLARE VARIABLE PINDEX INTEGER;
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE O_IDN INTEGER;
DECLARE VARIABLE O_IDS INTEGER;
DECLARE VARIABLE O_PINDEX INTEGER;
DECLARE VARIABLE DONE SMALLINT;
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  DONE = 0;
  IF (NOT EXISTS (SELECT 1 FROM CLADR2 C WHERE C.CODSTREET = 0)) THEN
  BEGIN
    INSERT INTO CLADR2 (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                        IDN, IDS, PINDEX, IDXMIN, IDXMAX)
      SELECT K.CREGN, K.CDIST, K.CTOWN, K.CPNKT, 0,
             COALESCE(N.IDN, (SELECT MIN(U.IDN) FROM CLNAME U
                              WHERE UPPER(U.NAME) = UPPER(K.NLIST))),
             S.IDS, K.IDX, K.IDX, K.IDX
      FROM (SELECT E.CREGN, E.CDIST, E.CTOWN, E.CPNKT, E.SOCR,
                   REPLACE(TRIM(TRAILING FROM E.NAME), '  ', ' ') AS NLIST,
                   IIF(E.PINDEX SIMILAR TO '[0-9]{6}',
                       CAST(E.PINDEX AS INTEGER), NULL) AS IDX
            FROM EXTKLADR E
            WHERE E.CACT = '00') K
      LEFT JOIN CLNAME N ON N.NAME = K.NLIST
      LEFT JOIN CLSOCR S ON S.SOCR = K.SOCR;
    INS = ROW_COUNT;
    DONE = 1;
    WHEN GDSCODE UNIQUE_KEY_VIOLATION, GDSCODE NO_DUP DO
      INS = 0;
  END
  IF (DONE = 0) THEN
  FOR SELECT K.CREGN, K.CDIST, K.CTOWN, K.CPNKT,
             COALESCE(N.IDN, (SELECT MIN(U.IDN) FROM CLNAME U
                              WHERE UPPER(U.NAME) = UPPER(K.NLIST))),
             S.IDS, K.IDX
      FROM (SELECT E.CREGN, E.CDIST, E.CTOWN, E.CPNKT, E.SOCR,
                   REPLACE(TRIM(TRAILING FROM E.NAME), '  ', ' ') AS NLIST,
                   IIF(E.PINDEX SIMILAR TO '[0-9]{6}',
                       CAST(E.PINDEX AS INTEGER), NULL) AS IDX
            FROM EXTKLADR E
            WHERE E.CACT = '00') K
      LEFT JOIN CLNAME N ON N.NAME = K.NLIST
      LEFT JOIN CLSOCR S ON S.SOCR = K.SOCR
      INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :IDN, :IDS, :PINDEX
  DO
  BEGIN
    FOUND = NULL;
    SELECT 1, C.IDN, C.IDS, C.PINDEX FROM CLADR2 C
      WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
        AND C.CODPUNKT = :CPNKT AND C.CODSTREET = 0
      INTO :FOUND, :O_IDN, :O_IDS, :O_PINDEX;
    IF (FOUND IS NULL) THEN
    BEGIN
      INSERT INTO CLADR2 (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                          IDN, IDS, PINDEX, IDXMIN, IDXMAX)
        VALUES (:CREGN, :CDIST, :CTOWN, :CPNKT, 0,
                :IDN, :IDS, :PINDEX, :PINDEX, :PINDEX);
      INS = INS + 1;
    END
    ELSE IF (IDN IS DISTINCT FROM O_IDN OR IDS IS DISTINCT FROM O_IDS
             OR PINDEX IS DISTINCT FROM O_PINDEX) THEN
    BEGIN
      UPDATE CLADR2 C
        SET C.IDN = :IDN, C.IDS = :IDS, C.PINDEX = :PINDEX,
            C.IDXMIN = COALESCE(MINVALUE(C.IDXMIN, :PINDEX), C.IDXMIN, :PINDEX),
            C.IDXMAX = COALESCE(MAXVALUE(C.IDXMAX, :PINDEX), C.IDXMAX, :PINDEX)
        WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
          AND C.CODPUNKT = :CPNKT AND C.CODSTREET = 0;
      UPD = UPD + 1;
    END
    ELSE
      DUP = DUP + 1;
  END
  SUSPEND;
END^

/* Actual streets of STREET.TXT (actuality "00") into CLADR2, carrying
   their settlement's codes and the four-digit street number; otherwise as
   UPDATE_KLADR, the single INSERT ... SELECT serving while CLADR2 holds no
   street yet. A street part that is not four digits, or is "0000" (which
   would stand for the settlement itself), is skipped. */
CREATE PROCEDURE UPDATE_STREET
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE STREET INTEGER;
DECLARE VARIABLE IDN INTEGER;
DECLARE VARIABLE IDS INTEGER;
DECLARE VARIABLE PINDEX INTEGER;
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE O_IDN INTEGER;
DECLARE VARIABLE O_IDS INTEGER;
DECLARE VARIABLE O_PINDEX INTEGER;
DECLARE VARIABLE DONE SMALLINT;
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  DONE = 0;
  IF (NOT EXISTS (SELECT 1 FROM CLADR2 C WHERE C.CODSTREET <> 0)) THEN
  BEGIN
    INSERT INTO CLADR2 (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                        IDN, IDS, PINDEX, IDXMIN, IDXMAX)
      SELECT K.CREGN, K.CDIST, K.CTOWN, K.CPNKT, K.STREET,
             COALESCE(N.IDN, (SELECT MIN(U.IDN) FROM CLNAME U
                              WHERE UPPER(U.NAME) = UPPER(K.NLIST))),
             S.IDS, K.IDX, K.IDX, K.IDX
      FROM (SELECT E.CREGN, E.CDIST, E.CTOWN, E.CPNKT, E.SOCR,
                   CAST(E.CSTRT AS INTEGER) AS STREET,
                   REPLACE(TRIM(TRAILING FROM E.NAME), '  ', ' ') AS NLIST,
                   IIF(E.PINDEX SIMILAR TO '[0-9]{6}',
                       CAST(E.PINDEX AS INTEGER), NULL) AS IDX
            FROM EXTSTREET E
            WHERE E.CACT = '00' AND E.CSTRT SIMILAR TO '[0-9]{4}'
              AND E.CSTRT <> '0000') K
      LEFT JOIN CLNAME N ON N.NAME = K.NLIST
      LEFT JOIN CLSOCR S ON S.SOCR = K.SOCR;
    INS = ROW_COUNT;
    DONE = 1;
    WHEN GDSCODE UNIQUE_KEY_VIOLATION, GDSCODE NO_DUP DO
      INS = 0;
  END
  IF (DONE = 0) THEN
  FOR SELECT K.CREGN, K.CDIST, K.CTOWN, K.CPNKT, K.STREET,
             COALESCE(N.IDN, (SELECT MIN(U.IDN) FROM CLNAME U
                              WHERE UPPER(U.NAME) = UPPER(K.NLIST))),
             S.IDS, K.IDX
      FROM (SELECT E.CREGN, E.CDIST, E.CTOWN, E.CPNKT, E.SOCR,
                   CAST(E.CSTRT AS INTEGER) AS STREET,
                   REPLACE(TRIM(TRAILING FROM E.NAME), '  ', ' ') AS NLIST,
                   IIF(E.PINDEX SIMILAR TO '[0-9]{6}',
                       CAST(E.PINDEX AS INTEGER), NULL) AS IDX
            FROM EXTSTREET E
            WHERE E.CACT = '00' AND E.CSTRT SIMILAR TO '[0-9]{4}'
              AND E.CSTRT <> '0000') K
      LEFT JOIN CLNAME N ON N.NAME = K.NLIST
      LEFT JOIN CLSOCR S ON S.SOCR = K.SOCR
      INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :STREET, :IDN, :IDS, :PINDEX
  DO
  BEGIN
    FOUND = NULL;
    SELECT 1, C.IDN, C.IDS, C.PINDEX FROM CLADR2 C
      WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
        AND C.CODPUNKT = :CPNKT AND C.CODSTREET = :STREET
      INTO :FOUND, :O_IDN, :O_IDS, :O_PINDEX;
    IF (FOUND IS NULL) THEN
    BEGIN
      INSERT INTO CLADR2 (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                          IDN, IDS, PINDEX, IDXMIN, IDXMAX)
        VALUES (:CREGN, :CDIST, :CTOWN, :CPNKT, :STREET,
                :IDN, :IDS, :PINDEX, :PINDEX, :PINDEX);
      INS = INS + 1;
    END
    ELSE IF (IDN IS DISTINCT FROM O_IDN OR IDS IS DISTINCT FROM O_IDS
             OR PINDEX IS DISTINCT FROM O_PINDEX) THEN
    BEGIN
      UPDATE CLADR2 C
        SET C.IDN = :IDN, C.IDS = :IDS, C.PINDEX = :PINDEX,
            C.IDXMIN = COALESCE(MINVALUE(C.IDXMIN, :PINDEX), C.IDXMIN, :PINDEX),
            C.IDXMAX = COALESCE(MAXVALUE(C.IDXMAX, :PINDEX), C.IDXMAX, :PINDEX)
        WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
          AND C.CODPUNKT = :CPNKT AND C.CODSTREET = :STREET;
      UPD = UPD + 1;
    END
    ELSE
      DUP = DUP + 1;
  END
  SUSPEND;
END^

/* Widens the index range of every street by the indexes of its houses in
   DOMA.TXT, and that of a settlement by the houses attached to it directly
   (street part "0000"). DOMA is read once and aggregated per street code,
   then each street is read and, when needed, updated through the primary
   key. Once COR_REGN_IDX has derived the regional prefixes, a house index
   with a prefix foreign to its region is left out, so that a range it has
   corrected is not widened again. UPD counts the rows whose range grew,
   DUP the rows whose range already covered their houses; houses of a
   street CLADR2 lacks are skipped. */
CREATE PROCEDURE UPDATE_IDX_DOMA
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE CSTRT CHAR(4);
DECLARE VARIABLE STREET INTEGER;
DECLARE VARIABLE DMIN CHAR(6);
DECLARE VARIABLE DMAX CHAR(6);
DECLARE VARIABLE LO INTEGER;
DECLARE VARIABLE HI INTEGER;
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE OMIN INTEGER;
DECLARE VARIABLE OMAX INTEGER;
DECLARE VARIABLE ALLIDX SMALLINT;
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  ALLIDX = IIF(EXISTS (SELECT 1 FROM CLREGIDX), 0, 1);
  FOR SELECT D.CREGN, D.CDIST, D.CTOWN, D.CPNKT, D.CSTRT,
             MIN(D.PINDEX), MAX(D.PINDEX)
      FROM EXTDOMA D
      WHERE D.PINDEX SIMILAR TO '[0-9]{6}'
        AND (:ALLIDX = 1
             OR NOT EXISTS (SELECT 1 FROM CLREGIDX R WHERE R.CODREG = D.CREGN)
             OR EXISTS (SELECT 1 FROM CLREGIDX R
                        WHERE R.CODREG = D.CREGN
                          AND R.IDXFIRST = CAST(SUBSTRING(D.PINDEX FROM 1 FOR 3)
                                                AS INTEGER) * 1000))
      GROUP BY D.CREGN, D.CDIST, D.CTOWN, D.CPNKT, D.CSTRT
      INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :CSTRT, :DMIN, :DMAX
  DO
  BEGIN
    IF (CSTRT SIMILAR TO '[0-9]{4}') THEN
    BEGIN
      STREET = CAST(CSTRT AS INTEGER);
      LO = CAST(DMIN AS INTEGER);
      HI = CAST(DMAX AS INTEGER);
      FOUND = NULL;
      SELECT 1, C.IDXMIN, C.IDXMAX FROM CLADR2 C
        WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
          AND C.CODPUNKT = :CPNKT AND C.CODSTREET = :STREET
        INTO :FOUND, :OMIN, :OMAX;
      IF (FOUND IS NOT NULL) THEN
      BEGIN
        IF (OMIN IS NULL OR OMIN > LO OR OMAX IS NULL OR OMAX < HI) THEN
        BEGIN
          UPDATE CLADR2 C
            SET C.IDXMIN = COALESCE(MINVALUE(:OMIN, :LO), :LO),
                C.IDXMAX = COALESCE(MAXVALUE(:OMAX, :HI), :HI)
            WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST
              AND C.CODTOWN = :CTOWN AND C.CODPUNKT = :CPNKT
              AND C.CODSTREET = :STREET;
          UPD = UPD + 1;
        END
        ELSE
          DUP = DUP + 1;
      END
    END
  END
  SUSPEND;
END^

/* Replaces postal indexes that do not belong to the object's region.

   Which indexes belong to a region is derived from the loaded data, since
   no trustworthy list ships with the classifier. Rule: a three-digit index
   prefix belongs to region SS when, among the CLADR2 rows of SS that have
   an own index (PINDEX), at least 1% or at least 50 rows carry that prefix.
   A region without indexed rows gets no prefixes, and none of its indexes
   is questioned. The rule reads only PINDEX, which nothing here changes, so
   every run over the same data derives the same table.

   CLREGIDX is brought to the derived set: prefixes no longer derived are
   deleted, new ones inserted (INS), those already there met again (DUP).

   Then every CLADR2 row whose IDXMIN or IDXMAX has a prefix outside its
   region's set gets its range rebuilt from what belongs to the region
   (UPD): the ends of its range that do, its own index if it does, and the
   indexes of its houses in DOMA.TXT that do. A street left with nothing
   takes its settlement's range (a settlement is corrected before its
   streets); a settlement left with nothing gets NULL.

   CLADR2 is read once, grouped by region and prefixes; only the regions
   with a foreign prefix are walked row by row, and DOMA.TXT is read only
   when some row needs correcting, hash-joined with those rows. */
CREATE PROCEDURE COR_REGN_IDX
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CODREG CHAR(2);
DECLARE VARIABLE CODDISTR CHAR(3);
DECLARE VARIABLE CODTOWN CHAR(3);
DECLARE VARIABLE CODPUNKT CHAR(3);
DECLARE VARIABLE CODSTREET INTEGER;
DECLARE VARIABLE PFX INTEGER;
DECLARE VARIABLE NOBJ INTEGER;
DECLARE VARIABLE PINDEX INTEGER;
DECLARE VARIABLE OMIN INTEGER;
DECLARE VARIABLE OMAX INTEGER;
DECLARE VARIABLE HMIN CHAR(6);
DECLARE VARIABLE HMAX CHAR(6);
DECLARE VARIABLE LO INTEGER;
DECLARE VARIABLE HI INTEGER;
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  DELETE FROM TMP_IDXPFX;
  DELETE FROM TMP_REGPFX;
  DELETE FROM TMP_BADPFX;
  DELETE FROM TMP_FIXIDX;

  INSERT INTO TMP_IDXPFX (CODREG, OWNPFX, MINPFX, MAXPFX, NOBJ)
    SELECT C.CODREG, C.PINDEX / 1000, C.IDXMIN / 1000, C.IDXMAX / 1000,
           COUNT(*)
    FROM CLADR2 C
    GROUP BY C.CODREG, C.PINDEX / 1000, C.IDXMIN / 1000, C.IDXMAX / 1000;

  INSERT INTO TMP_REGPFX (CODREG, PFX, NOBJ)
    SELECT P.CODREG, P.PFX, P.N
    FROM (SELECT G.CODREG, G.PFX, G.N,
                 SUM(G.N) OVER (PARTITION BY G.CODREG) AS TOTAL
          FROM (SELECT T.CODREG, T.OWNPFX AS PFX, SUM(T.NOBJ) AS N
                FROM TMP_IDXPFX T
                WHERE T.OWNPFX IS NOT NULL
                GROUP BY T.CODREG, T.OWNPFX) G) P
    WHERE P.N * 100 >= P.TOTAL OR P.N >= 50;

  DELETE FROM CLREGIDX R
    WHERE NOT EXISTS (SELECT 1 FROM TMP_REGPFX T
                      WHERE T.CODREG = R.CODREG
                        AND T.PFX * 1000 = R.IDXFIRST);
  FOR SELECT T.CODREG, T.PFX, T.NOBJ FROM TMP_REGPFX T
      INTO :CODREG, :PFX, :NOBJ
  DO
  BEGIN
    UPDATE CLREGIDX R SET R.NOBJ = :NOBJ
      WHERE R.CODREG = :CODREG AND R.IDXFIRST = :PFX * 1000
        AND R.NOBJ IS DISTINCT FROM :NOBJ;
    IF (EXISTS (SELECT 1 FROM CLREGIDX R
                WHERE R.CODREG = :CODREG AND R.IDXFIRST = :PFX * 1000)) THEN
      DUP = DUP + 1;
    ELSE
    BEGIN
      INSERT INTO CLREGIDX (CODREG, IDXFIRST, IDXLAST, NOBJ)
        VALUES (:CODREG, :PFX * 1000, :PFX * 1000 + 999, :NOBJ);
      INS = INS + 1;
    END
  END

  /* Combinations of range prefixes with an end foreign to the region. */
  INSERT INTO TMP_BADPFX (CODREG, MINPFX, MAXPFX)
    SELECT DISTINCT T.CODREG, COALESCE(T.MINPFX, -1), COALESCE(T.MAXPFX, -1)
    FROM TMP_IDXPFX T
    WHERE EXISTS (SELECT 1 FROM TMP_REGPFX R WHERE R.CODREG = T.CODREG)
      AND (T.MINPFX IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM TMP_REGPFX R
                           WHERE R.CODREG = T.CODREG AND R.PFX = T.MINPFX)
        OR T.MAXPFX IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM TMP_REGPFX R
                           WHERE R.CODREG = T.CODREG AND R.PFX = T.MAXPFX));

  /* The rows carrying them. */
  FOR SELECT DISTINCT B.CODREG FROM TMP_BADPFX B INTO :CODREG DO
    INSERT INTO TMP_FIXIDX (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                            CSTRT, PINDEX, IDXMIN, IDXMAX)
      SELECT C.CODREG, C.CODDISTR, C.CODTOWN, C.CODPUNKT, C.CODSTREET,
             LPAD(CAST(C.CODSTREET AS VARCHAR(11)), 4, '0'),
             C.PINDEX, C.IDXMIN, C.IDXMAX
      FROM CLADR2 C
      WHERE C.CODREG = :CODREG
        AND EXISTS (SELECT 1 FROM TMP_BADPFX B
                    WHERE B.CODREG = C.CODREG
                      AND B.MINPFX = COALESCE(C.IDXMIN / 1000, -1)
                      AND B.MAXPFX = COALESCE(C.IDXMAX / 1000, -1));

  /* The indexes of their houses that belong to the region. */
  IF (EXISTS (SELECT 1 FROM TMP_FIXIDX)) THEN
    FOR SELECT F.CODREG, F.CODDISTR, F.CODTOWN, F.CODPUNKT, F.CODSTREET,
               MIN(D.PINDEX), MAX(D.PINDEX)
        FROM EXTDOMA D
        JOIN TMP_FIXIDX F
          ON F.CODREG = D.CREGN AND F.CODDISTR = D.CDIST
         AND F.CODTOWN = D.CTOWN AND F.CODPUNKT = D.CPNKT
         AND F.CSTRT = D.CSTRT
        WHERE D.PINDEX SIMILAR TO '[0-9]{6}'
          AND EXISTS (SELECT 1 FROM TMP_REGPFX R
                      WHERE R.CODREG = F.CODREG
                        AND R.PFX = CAST(SUBSTRING(D.PINDEX FROM 1 FOR 3)
                                         AS INTEGER))
        GROUP BY F.CODREG, F.CODDISTR, F.CODTOWN, F.CODPUNKT, F.CODSTREET
        PLAN SORT (HASH (D NATURAL, F NATURAL))
        INTO :CODREG, :CODDISTR, :CODTOWN, :CODPUNKT, :CODSTREET,
             :HMIN, :HMAX
    DO
      UPDATE TMP_FIXIDX F
        SET F.HOUSEMIN = CAST(:HMIN AS INTEGER),
            F.HOUSEMAX = CAST(:HMAX AS INTEGER)
        WHERE F.CODREG = :CODREG AND F.CODDISTR = :CODDISTR
          AND F.CODTOWN = :CODTOWN AND F.CODPUNKT = :CODPUNKT
          AND F.CODSTREET = :CODSTREET;

  /* Rebuild the ranges, settlements before their streets. */
  FOR SELECT F.CODREG, F.CODDISTR, F.CODTOWN, F.CODPUNKT, F.CODSTREET,
             F.PINDEX, F.IDXMIN, F.IDXMAX, F.HOUSEMIN, F.HOUSEMAX
      FROM TMP_FIXIDX F
      ORDER BY F.CODREG, F.CODDISTR, F.CODTOWN, F.CODPUNKT, F.CODSTREET
      INTO :CODREG, :CODDISTR, :CODTOWN, :CODPUNKT, :CODSTREET,
           :PINDEX, :OMIN, :OMAX, :LO, :HI
  DO
  BEGIN
    IF (EXISTS (SELECT 1 FROM TMP_REGPFX R
                WHERE R.CODREG = :CODREG AND R.PFX = :OMIN / 1000)) THEN
    BEGIN
      LO = COALESCE(MINVALUE(LO, OMIN), OMIN);
      HI = COALESCE(MAXVALUE(HI, OMIN), OMIN);
    END
    IF (EXISTS (SELECT 1 FROM TMP_REGPFX R
                WHERE R.CODREG = :CODREG AND R.PFX = :OMAX / 1000)) THEN
    BEGIN
      LO = COALESCE(MINVALUE(LO, OMAX), OMAX);
      HI = COALESCE(MAXVALUE(HI, OMAX), OMAX);
    END
    IF (EXISTS (SELECT 1 FROM TMP_REGPFX R
                WHERE R.CODREG = :CODREG AND R.PFX = :PINDEX / 1000)) THEN
    BEGIN
      LO = COALESCE(MINVALUE(LO, PINDEX), PINDEX);
      HI = COALESCE(MAXVALUE(HI, PINDEX), PINDEX);
    END
    IF (LO IS NULL AND CODSTREET <> 0) THEN
      SELECT S.IDXMIN, S.IDXMAX FROM CLADR2 S
        WHERE S.CODREG = :CODREG AND S.CODDISTR = :CODDISTR
          AND S.CODTOWN = :CODTOWN AND S.CODPUNKT = :CODPUNKT
          AND S.CODSTREET = 0
        INTO :LO, :HI;
    UPDATE CLADR2 C SET C.IDXMIN = :LO, C.IDXMAX = :HI
      WHERE C.CODREG = :CODREG AND C.CODDISTR = :CODDISTR
        AND C.CODTOWN = :CODTOWN AND C.CODPUNKT = :CODPUNKT
        AND C.CODSTREET = :CODSTREET;
    UPD = UPD + 1;
  END
  SUSPEND;
END^

/* Fills the empty OKATO codes of CLATD with the same result as two steps:
   every row without a code takes the largest code of the STREET.TXT
   records with the same five codes (NULL when there is none); then every
   street still without a code takes its settlement's code. STREET.TXT is
   read once and hash-joined with the rows that lack a code. UPD counts the
   rows that got a code, DUP the rows that had one already. */
CREATE PROCEDURE UPDATE_CLATD
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE CSTRT INTEGER;
DECLARE VARIABLE CATD CHAR(11);
DECLARE VARIABLE EMPTY INTEGER;
BEGIN
  INS = 0;
  UPD = 0;
  SELECT COALESCE(SUM(IIF(A.CATD > '', 1, 0)), 0),
         COALESCE(SUM(IIF(A.CATD > '', 0, 1)), 0)
    FROM CLATD A
    INTO :DUP, :EMPTY;
  IF (EMPTY > 0) THEN
  BEGIN
    UPDATE CLATD A SET A.CATD = NULL WHERE A.CATD = '';
    FOR SELECT A.CREGN, A.CDIST, A.CTOWN, A.CPNKT, A.CSTRT, MAX(K.OCATD)
        FROM EXTSTREET K
        JOIN CLATD A
          ON A.CREGN = K.CREGN AND A.CDIST = K.CDIST AND A.CTOWN = K.CTOWN
         AND A.CPNKT = K.CPNKT AND A.CSTRT = CAST(K.CSTRT AS INTEGER)
        WHERE A.CATD IS NULL
        GROUP BY A.CREGN, A.CDIST, A.CTOWN, A.CPNKT, A.CSTRT
        PLAN SORT (HASH (K NATURAL, A NATURAL))
        INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :CSTRT, :CATD
    DO
    BEGIN
      UPDATE CLATD A SET A.CATD = :CATD
        WHERE A.CREGN = :CREGN AND A.CDIST = :CDIST AND A.CTOWN = :CTOWN
          AND A.CPNKT = :CPNKT AND A.CSTRT = :CSTRT AND A.CATD IS NULL;
      IF (CATD > '') THEN
        UPD = UPD + ROW_COUNT;
    END

    FOR SELECT (SELECT MAX(S.CATD) FROM CLATD S
                WHERE S.CREGN = A.CREGN AND S.CDIST = A.CDIST
                  AND S.CTOWN = A.CTOWN AND S.CPNKT = A.CPNKT
                  AND S.CSTRT = 0) AS SCATD
        FROM CLATD A
        WHERE A.CSTRT > 0 AND (A.CATD IS NULL OR A.CATD = '')
        INTO :CATD
        AS CURSOR STREETS
    DO
    BEGIN
      UPDATE CLATD SET CATD = :CATD WHERE CURRENT OF STREETS;
      IF (CATD > '') THEN
        UPD = UPD + 1;
    END
  END
  SUSPEND;
END^

SET TERM ; ^
