/*
  Classifier database: tables, external tables, procedures and the external
  function used while loading the KLADR address classifier.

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
   kept once: loading the same list again is refused by the unique index. */
CREATE GENERATOR GEN_CLNAME_IDN;

CREATE TABLE CLNAME (
  IDN      INTEGER NOT NULL,
  NAME     VARCHAR(40) NOT NULL,
  CONSTRAINT PK_CLNAME PRIMARY KEY (IDN)
);
CREATE UNIQUE INDEX UX_CLNAME_NAME ON CLNAME (NAME);
/* Fallback lookup for names that the name list merged case-insensitively
   (Latin letters, YO) with another spelling. */
CREATE INDEX IX_CLNAME_UNAME ON CLNAME COMPUTED BY (UPPER(NAME));

SET TERM ^ ;
CREATE TRIGGER CLNAME_BI FOR CLNAME ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.IDN IS NULL) THEN
    NEW.IDN = NEXT VALUE FOR GEN_CLNAME_IDN;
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
END^
SET TERM ; ^

/* Abbreviations with their full names and type codes. One IDS may carry
   several abbreviations (the one-word full names are added as further
   abbreviations of the same IDS), so there is no key. */
CREATE TABLE CLABBR (
  SOCR     VARCHAR(10),
  IDS      INTEGER,
  FULLNAME VARCHAR(29),
  CODSOCR  CHAR(3)
);
CREATE INDEX IX_CLABBR_IDS ON CLABBR (IDS);
CREATE INDEX IX_CLABBR_SOCR ON CLABBR (SOCR);

/* ===================================================================== */
/* Address objects                                                       */
/* ===================================================================== */

/* One row per actual object of KLADR (CODSTREET 0) and per actual street
   (CODSTREET the street number). PINDEX is the object's own postal index as
   the classifier gives it (NULL when empty or not six digits); IDXMIN and
   IDXMAX are the range of postal indexes of the object, its houses and, for
   a settlement, its streets. Indexes are kept as six digits, which order
   like the numbers. */
CREATE TABLE CLADR2 (
  CODREG    CHAR(2) NOT NULL,
  CODDISTR  CHAR(3) NOT NULL,
  CODTOWN   CHAR(3) NOT NULL,
  CODPUNKT  CHAR(3) NOT NULL,
  CODSTREET INTEGER NOT NULL,
  IDN       INTEGER,
  IDS       INTEGER,
  NAME      VARCHAR(40),
  SOCR      VARCHAR(10),
  PINDEX    CHAR(6),
  IDXMIN    CHAR(6),
  IDXMAX    CHAR(6),
  GNINMB    CHAR(4),
  UNO       CHAR(2),
  STATUS    CHAR(1),
  CONSTRAINT PK_CLADR2 PRIMARY KEY (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET)
);
CREATE INDEX IX_CLADR2_IDN ON CLADR2 (IDN);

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
   prefix: IDXFIRST = ppp000, IDXLAST = ppp999, NOBJ = the number of objects
   of the region whose own index has that prefix. Rebuilt by COR_REGN_IDX. */
CREATE TABLE CLREGIDX (
  CODREG   CHAR(2) NOT NULL,
  IDXFIRST CHAR(6) NOT NULL,
  IDXLAST  CHAR(6) NOT NULL,
  NOBJ     INTEGER,
  CONSTRAINT PK_CLREGIDX PRIMARY KEY (CODREG, IDXFIRST)
);

/* Working set of COR_REGN_IDX: the prefixes derived in the current run. */
CREATE GLOBAL TEMPORARY TABLE TMP_REGIDX (
  CODREG   CHAR(2) NOT NULL,
  IDXFIRST CHAR(6) NOT NULL,
  NOBJ     INTEGER,
  CONSTRAINT PK_TMP_REGIDX PRIMARY KEY (CODREG, IDXFIRST)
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
   code 0. The name is matched in CLNAME the way the name list normalises
   it: trailing blanks dropped and each pair of blanks taken as one. An
   existing row gets the classifier's data again when it differs; its index
   range is only widened, since the later index steps own it. */
CREATE PROCEDURE UPDATE_KLADR
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE NAME VARCHAR(40);
DECLARE VARIABLE SOCR VARCHAR(10);
DECLARE VARIABLE PINDEX CHAR(6);
DECLARE VARIABLE GNINMB CHAR(4);
DECLARE VARIABLE UNO CHAR(2);
DECLARE VARIABLE STATUS CHAR(1);
DECLARE VARIABLE IDN INTEGER;
DECLARE VARIABLE IDS INTEGER;
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE O_IDN INTEGER;
DECLARE VARIABLE O_IDS INTEGER;
DECLARE VARIABLE O_NAME VARCHAR(40);
DECLARE VARIABLE O_SOCR VARCHAR(10);
DECLARE VARIABLE O_PINDEX CHAR(6);
DECLARE VARIABLE O_GNINMB CHAR(4);
DECLARE VARIABLE O_UNO CHAR(2);
DECLARE VARIABLE O_STATUS CHAR(1);
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  FOR SELECT K.CREGN, K.CDIST, K.CTOWN, K.CPNKT,
             TRIM(TRAILING FROM K.NAME), TRIM(TRAILING FROM K.SOCR),
             K.PINDEX, K.GNINMB, K.UNO, K.STATUS
      FROM EXTKLADR K
      WHERE K.CACT = '00'
      INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :NAME, :SOCR,
           :PINDEX, :GNINMB, :UNO, :STATUS
  DO
  BEGIN
    IF (PINDEX NOT SIMILAR TO '[0-9]{6}') THEN
      PINDEX = NULL;
    IDN = NULL;
    SELECT N.IDN FROM CLNAME N WHERE N.NAME = REPLACE(:NAME, '  ', ' ')
      INTO :IDN;
    IF (IDN IS NULL) THEN
      SELECT MIN(N.IDN) FROM CLNAME N
        WHERE UPPER(N.NAME) = UPPER(REPLACE(:NAME, '  ', ' '))
        INTO :IDN;
    IDS = NULL;
    SELECT S.IDS FROM CLSOCR S WHERE S.SOCR = :SOCR INTO :IDS;

    FOUND = NULL;
    SELECT 1, C.IDN, C.IDS, C.NAME, C.SOCR, C.PINDEX, C.GNINMB, C.UNO, C.STATUS
      FROM CLADR2 C
      WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
        AND C.CODPUNKT = :CPNKT AND C.CODSTREET = 0
      INTO :FOUND, :O_IDN, :O_IDS, :O_NAME, :O_SOCR, :O_PINDEX, :O_GNINMB,
           :O_UNO, :O_STATUS;
    IF (FOUND IS NULL) THEN
    BEGIN
      INSERT INTO CLADR2 (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                          IDN, IDS, NAME, SOCR, PINDEX, IDXMIN, IDXMAX,
                          GNINMB, UNO, STATUS)
        VALUES (:CREGN, :CDIST, :CTOWN, :CPNKT, 0,
                :IDN, :IDS, :NAME, :SOCR, :PINDEX, :PINDEX, :PINDEX,
                :GNINMB, :UNO, :STATUS);
      INS = INS + 1;
    END
    ELSE IF (IDN IS DISTINCT FROM O_IDN OR IDS IS DISTINCT FROM O_IDS
             OR NAME IS DISTINCT FROM O_NAME OR SOCR IS DISTINCT FROM O_SOCR
             OR PINDEX IS DISTINCT FROM O_PINDEX
             OR GNINMB IS DISTINCT FROM O_GNINMB OR UNO IS DISTINCT FROM O_UNO
             OR STATUS IS DISTINCT FROM O_STATUS) THEN
    BEGIN
      UPDATE CLADR2 C
        SET C.IDN = :IDN, C.IDS = :IDS, C.NAME = :NAME, C.SOCR = :SOCR,
            C.PINDEX = :PINDEX, C.GNINMB = :GNINMB, C.UNO = :UNO,
            C.STATUS = :STATUS,
            C.IDXMIN = IIF(C.IDXMIN IS NULL OR C.IDXMIN > :PINDEX,
                           COALESCE(:PINDEX, C.IDXMIN), C.IDXMIN),
            C.IDXMAX = IIF(C.IDXMAX IS NULL OR C.IDXMAX < :PINDEX,
                           COALESCE(:PINDEX, C.IDXMAX), C.IDXMAX)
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
   UPDATE_KLADR. */
CREATE PROCEDURE UPDATE_STREET
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE CSTRT CHAR(4);
DECLARE VARIABLE STREET INTEGER;
DECLARE VARIABLE NAME VARCHAR(40);
DECLARE VARIABLE SOCR VARCHAR(10);
DECLARE VARIABLE PINDEX CHAR(6);
DECLARE VARIABLE GNINMB CHAR(4);
DECLARE VARIABLE UNO CHAR(2);
DECLARE VARIABLE IDN INTEGER;
DECLARE VARIABLE IDS INTEGER;
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE O_IDN INTEGER;
DECLARE VARIABLE O_IDS INTEGER;
DECLARE VARIABLE O_NAME VARCHAR(40);
DECLARE VARIABLE O_SOCR VARCHAR(10);
DECLARE VARIABLE O_PINDEX CHAR(6);
DECLARE VARIABLE O_GNINMB CHAR(4);
DECLARE VARIABLE O_UNO CHAR(2);
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  FOR SELECT K.CREGN, K.CDIST, K.CTOWN, K.CPNKT, K.CSTRT,
             TRIM(TRAILING FROM K.NAME), TRIM(TRAILING FROM K.SOCR),
             K.PINDEX, K.GNINMB, K.UNO
      FROM EXTSTREET K
      WHERE K.CACT = '00'
      INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :CSTRT, :NAME, :SOCR,
           :PINDEX, :GNINMB, :UNO
  DO
  BEGIN
    IF (CSTRT SIMILAR TO '[0-9]{4}') THEN
    BEGIN
      STREET = CAST(CSTRT AS INTEGER);
      IF (PINDEX NOT SIMILAR TO '[0-9]{6}') THEN
        PINDEX = NULL;
      IDN = NULL;
      SELECT N.IDN FROM CLNAME N WHERE N.NAME = REPLACE(:NAME, '  ', ' ')
        INTO :IDN;
      IF (IDN IS NULL) THEN
        SELECT MIN(N.IDN) FROM CLNAME N
          WHERE UPPER(N.NAME) = UPPER(REPLACE(:NAME, '  ', ' '))
          INTO :IDN;
      IDS = NULL;
      SELECT S.IDS FROM CLSOCR S WHERE S.SOCR = :SOCR INTO :IDS;

      FOUND = NULL;
      SELECT 1, C.IDN, C.IDS, C.NAME, C.SOCR, C.PINDEX, C.GNINMB, C.UNO
        FROM CLADR2 C
        WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
          AND C.CODPUNKT = :CPNKT AND C.CODSTREET = :STREET
        INTO :FOUND, :O_IDN, :O_IDS, :O_NAME, :O_SOCR, :O_PINDEX, :O_GNINMB,
             :O_UNO;
      IF (FOUND IS NULL) THEN
      BEGIN
        INSERT INTO CLADR2 (CODREG, CODDISTR, CODTOWN, CODPUNKT, CODSTREET,
                            IDN, IDS, NAME, SOCR, PINDEX, IDXMIN, IDXMAX,
                            GNINMB, UNO)
          VALUES (:CREGN, :CDIST, :CTOWN, :CPNKT, :STREET,
                  :IDN, :IDS, :NAME, :SOCR, :PINDEX, :PINDEX, :PINDEX,
                  :GNINMB, :UNO);
        INS = INS + 1;
      END
      ELSE IF (IDN IS DISTINCT FROM O_IDN OR IDS IS DISTINCT FROM O_IDS
               OR NAME IS DISTINCT FROM O_NAME OR SOCR IS DISTINCT FROM O_SOCR
               OR PINDEX IS DISTINCT FROM O_PINDEX
               OR GNINMB IS DISTINCT FROM O_GNINMB
               OR UNO IS DISTINCT FROM O_UNO) THEN
      BEGIN
        UPDATE CLADR2 C
          SET C.IDN = :IDN, C.IDS = :IDS, C.NAME = :NAME, C.SOCR = :SOCR,
              C.PINDEX = :PINDEX, C.GNINMB = :GNINMB, C.UNO = :UNO,
              C.IDXMIN = IIF(C.IDXMIN IS NULL OR C.IDXMIN > :PINDEX,
                             COALESCE(:PINDEX, C.IDXMIN), C.IDXMIN),
              C.IDXMAX = IIF(C.IDXMAX IS NULL OR C.IDXMAX < :PINDEX,
                             COALESCE(:PINDEX, C.IDXMAX), C.IDXMAX)
          WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST
            AND C.CODTOWN = :CTOWN AND C.CODPUNKT = :CPNKT
            AND C.CODSTREET = :STREET;
        UPD = UPD + 1;
      END
      ELSE
        DUP = DUP + 1;
    END
  END
  SUSPEND;
END^

/* Widens the index range of every street by the indexes of its houses in
   DOMA.TXT, and that of a settlement by the houses attached to it directly
   (street part "0000"). DOMA is read once and aggregated per street code,
   then each street is updated through the primary key. UPD counts the rows
   whose range grew, DUP the rows whose range already covered their houses;
   houses of a street that CLADR2 lacks are skipped. */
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
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE OMIN CHAR(6);
DECLARE VARIABLE OMAX CHAR(6);
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;
  FOR SELECT D.CREGN, D.CDIST, D.CTOWN, D.CPNKT, D.CSTRT,
             MIN(D.PINDEX), MAX(D.PINDEX)
      FROM EXTDOMA D
      WHERE D.PINDEX SIMILAR TO '[0-9]{6}'
      GROUP BY D.CREGN, D.CDIST, D.CTOWN, D.CPNKT, D.CSTRT
      INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :CSTRT, :DMIN, :DMAX
  DO
  BEGIN
    IF (CSTRT SIMILAR TO '[0-9]{4}') THEN
    BEGIN
      STREET = CAST(CSTRT AS INTEGER);
      FOUND = NULL;
      SELECT 1, C.IDXMIN, C.IDXMAX FROM CLADR2 C
        WHERE C.CODREG = :CREGN AND C.CODDISTR = :CDIST AND C.CODTOWN = :CTOWN
          AND C.CODPUNKT = :CPNKT AND C.CODSTREET = :STREET
        INTO :FOUND, :OMIN, :OMAX;
      IF (FOUND IS NOT NULL) THEN
      BEGIN
        IF (OMIN IS NULL OR OMIN > DMIN OR OMAX IS NULL OR OMAX < DMAX) THEN
        BEGIN
          IF (OMIN IS NULL OR OMIN > DMIN) THEN
            OMIN = DMIN;
          IF (OMAX IS NULL OR OMAX < DMAX) THEN
            OMAX = DMAX;
          UPDATE CLADR2 C SET C.IDXMIN = :OMIN, C.IDXMAX = :OMAX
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
   prefix belongs to region SS when, among the CLADR2 rows of SS that have an
   own index (PINDEX), at least 1% or at least 50 rows carry that prefix.
   The rule reads only PINDEX, which this procedure never changes, so the
   derived table is the same on every run over the same data. A region with
   no indexed rows has no prefixes and none of its indexes is questioned.

   CLREGIDX is brought to the derived set: stale prefixes are deleted, new
   ones inserted (INS), those already present are met again (DUP).

   Then every CLADR2 row whose IDXMIN or IDXMAX has a prefix outside its
   region's set is corrected (UPD): foreign ends are dropped, the object's
   own index widens what is left when it belongs to the region, a missing
   end takes the value of the other one, and a street left with no index at
   all takes its settlement's range (settlements are corrected first). A row
   with nothing left gets NULL. */
CREATE PROCEDURE COR_REGN_IDX
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CODREG CHAR(2);
DECLARE VARIABLE CODDISTR CHAR(3);
DECLARE VARIABLE CODTOWN CHAR(3);
DECLARE VARIABLE CODPUNKT CHAR(3);
DECLARE VARIABLE CODSTREET INTEGER;
DECLARE VARIABLE IDXFIRST CHAR(6);
DECLARE VARIABLE NOBJ INTEGER;
DECLARE VARIABLE PINDEX CHAR(6);
DECLARE VARIABLE LO CHAR(6);
DECLARE VARIABLE HI CHAR(6);
BEGIN
  INS = 0;
  UPD = 0;
  DUP = 0;

  DELETE FROM TMP_REGIDX;
  INSERT INTO TMP_REGIDX (CODREG, IDXFIRST, NOBJ)
    SELECT P.CODREG, P.PFX || '000', P.N
    FROM (SELECT G.CODREG, G.PFX, G.N,
                 SUM(G.N) OVER (PARTITION BY G.CODREG) AS TOTAL
          FROM (SELECT C.CODREG, SUBSTRING(C.PINDEX FROM 1 FOR 3) AS PFX,
                       COUNT(*) AS N
                FROM CLADR2 C
                WHERE C.PINDEX IS NOT NULL
                GROUP BY C.CODREG, SUBSTRING(C.PINDEX FROM 1 FOR 3)) G) P
    WHERE P.N * 100 >= P.TOTAL OR P.N >= 50;

  DELETE FROM CLREGIDX R
    WHERE NOT EXISTS (SELECT 1 FROM TMP_REGIDX T
                      WHERE T.CODREG = R.CODREG AND T.IDXFIRST = R.IDXFIRST);
  FOR SELECT T.CODREG, T.IDXFIRST, T.NOBJ FROM TMP_REGIDX T
      INTO :CODREG, :IDXFIRST, :NOBJ
  DO
  BEGIN
    IF (EXISTS (SELECT 1 FROM CLREGIDX R
                WHERE R.CODREG = :CODREG AND R.IDXFIRST = :IDXFIRST)) THEN
    BEGIN
      UPDATE CLREGIDX R SET R.NOBJ = :NOBJ
        WHERE R.CODREG = :CODREG AND R.IDXFIRST = :IDXFIRST
          AND R.NOBJ IS DISTINCT FROM :NOBJ;
      DUP = DUP + 1;
    END
    ELSE
    BEGIN
      INSERT INTO CLREGIDX (CODREG, IDXFIRST, IDXLAST, NOBJ)
        VALUES (:CODREG, :IDXFIRST,
                SUBSTRING(:IDXFIRST FROM 1 FOR 3) || '999', :NOBJ);
      INS = INS + 1;
    END
  END

  FOR SELECT C.CODREG, C.CODDISTR, C.CODTOWN, C.CODPUNKT, C.CODSTREET,
             C.PINDEX, C.IDXMIN, C.IDXMAX
      FROM CLADR2 C
      WHERE (C.IDXMIN IS NOT NULL
             AND NOT EXISTS (SELECT 1 FROM CLREGIDX R
                             WHERE R.CODREG = C.CODREG
                               AND R.IDXFIRST = SUBSTRING(C.IDXMIN FROM 1 FOR 3) || '000')
          OR C.IDXMAX IS NOT NULL
             AND NOT EXISTS (SELECT 1 FROM CLREGIDX R
                             WHERE R.CODREG = C.CODREG
                               AND R.IDXFIRST = SUBSTRING(C.IDXMAX FROM 1 FOR 3) || '000'))
        AND EXISTS (SELECT 1 FROM CLREGIDX R WHERE R.CODREG = C.CODREG)
      ORDER BY C.CODREG, C.CODDISTR, C.CODTOWN, C.CODPUNKT, C.CODSTREET
      INTO :CODREG, :CODDISTR, :CODTOWN, :CODPUNKT, :CODSTREET,
           :PINDEX, :LO, :HI
  DO
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM CLREGIDX R
                    WHERE R.CODREG = :CODREG
                      AND R.IDXFIRST = SUBSTRING(:LO FROM 1 FOR 3) || '000')) THEN
      LO = NULL;
    IF (NOT EXISTS (SELECT 1 FROM CLREGIDX R
                    WHERE R.CODREG = :CODREG
                      AND R.IDXFIRST = SUBSTRING(:HI FROM 1 FOR 3) || '000')) THEN
      HI = NULL;
    IF (EXISTS (SELECT 1 FROM CLREGIDX R
                WHERE R.CODREG = :CODREG
                  AND R.IDXFIRST = SUBSTRING(:PINDEX FROM 1 FOR 3) || '000')) THEN
    BEGIN
      IF (LO IS NULL OR LO > PINDEX) THEN
        LO = PINDEX;
      IF (HI IS NULL OR HI < PINDEX) THEN
        HI = PINDEX;
    END
    IF (LO IS NULL) THEN
      LO = HI;
    IF (HI IS NULL) THEN
      HI = LO;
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

/* Fills the empty OKATO codes of CLATD, with the same result as filling
   them first with the largest code of the STREET.TXT records of the same
   five codes (NULL when there is none) and then giving a street still
   without a code its settlement's code. STREET.TXT is read once and joined
   to the empty rows through the index of CLATD. UPD counts the rows that got
   a code, DUP the rows that had one already. */
CREATE PROCEDURE UPDATE_CLATD
RETURNS (INS INTEGER, UPD INTEGER, DUP INTEGER)
AS
DECLARE VARIABLE CREGN CHAR(2);
DECLARE VARIABLE CDIST CHAR(3);
DECLARE VARIABLE CTOWN CHAR(3);
DECLARE VARIABLE CPNKT CHAR(3);
DECLARE VARIABLE CSTRT INTEGER;
DECLARE VARIABLE CATD CHAR(11);
DECLARE VARIABLE FILLED INTEGER;
BEGIN
  INS = 0;
  SELECT COUNT(*) FROM CLATD A WHERE A.CATD > '' INTO :DUP;

  IF (EXISTS (SELECT 1 FROM CLATD A WHERE A.CATD IS NULL OR A.CATD = '')) THEN
  BEGIN
    UPDATE CLATD A SET A.CATD = NULL WHERE A.CATD = '';
    FOR SELECT A.CREGN, A.CDIST, A.CTOWN, A.CPNKT, A.CSTRT, MAX(K.OCATD)
        FROM EXTSTREET K
        JOIN CLATD A
          ON A.CREGN = K.CREGN AND A.CDIST = K.CDIST AND A.CTOWN = K.CTOWN
         AND A.CPNKT = K.CPNKT AND A.CSTRT = CAST(K.CSTRT AS INTEGER)
        WHERE A.CATD IS NULL
        GROUP BY A.CREGN, A.CDIST, A.CTOWN, A.CPNKT, A.CSTRT
        INTO :CREGN, :CDIST, :CTOWN, :CPNKT, :CSTRT, :CATD
    DO
      UPDATE CLATD A SET A.CATD = :CATD
        WHERE A.CREGN = :CREGN AND A.CDIST = :CDIST AND A.CTOWN = :CTOWN
          AND A.CPNKT = :CPNKT AND A.CSTRT = :CSTRT AND A.CATD IS NULL;

    UPDATE CLATD A
      SET A.CATD = (SELECT MAX(S.CATD) FROM CLATD S
                    WHERE S.CREGN = A.CREGN AND S.CDIST = A.CDIST
                      AND S.CTOWN = A.CTOWN AND S.CPNKT = A.CPNKT
                      AND S.CSTRT = 0)
      WHERE A.CSTRT > 0 AND (A.CATD IS NULL OR A.CATD = '');
  END

  SELECT COUNT(*) FROM CLATD A WHERE A.CATD > '' INTO :FILLED;
  UPD = FILLED - DUP;
  SUSPEND;
END^

SET TERM ; ^
