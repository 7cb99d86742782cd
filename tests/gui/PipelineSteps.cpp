/*
 * Builds the ordered table of steps the GUI tests walk through, one typical run on the small
 * fixture, and provides the helpers that check each step's log. Every step names a button and
 * page, the command run for it, an optional script, the questions answered Yes, the info boxes
 * expected and the lines Memo1 must then hold, with counts taken from FixtureCounts. logLines
 * turns a CP1251 log into UTF-8 lines, and linesMatch compares those lines in order against a
 * step's LogLine entries. The vector's order is the order of the run.
 */
#include "tests/gui/PipelineSteps.h"

#include "app/Commands.h"
#include "app/Encoding.h"

#include <QRegularExpression>

namespace tolvenka {

namespace {

using C = FixtureCounts;

// An exact-text entry that must match one line.
LogLine line(const QString& text) {
    return {text, false, 1};
}

// The result row of a loading procedure, its counts left to the procedure.
LogLine procedureResult() {
    // The doubled backslashes leave \d+ in the pattern; linesMatch anchors it at both ends, so the
    // whole row must have this shape while the three numbers may vary.
    return {QStringLiteral("  Вставлено \\d+, обновлено \\d+, повторно \\d+"), true, 1};
}

// For transfers that only insert rows; insertedOnly(6) expects "  Вставлено 6, обновлено 0,
// повторно 0".
LogLine insertedOnly(int rows) {
    return line(QStringLiteral("  Вставлено %1, обновлено 0, повторно 0").arg(rows));
}

// A count line of the statistics report.
LogLine count(int n) {
    // %6d right-aligns in six columns, so count(10) expects four blanks then "10"; a number of
    // more than six digits would simply be longer.
    return line(QString::asprintf("%6d", n));
}

// Each brace list initialises PipelineStep in field order: caption, object name, page, command,
// script, questions, infos, log effect, expected lines.
std::vector<PipelineStep> buildSteps() {
    std::vector<PipelineStep> steps;

    // The "{db}" in the info text stands for the database path; the step expects no questions.
    steps.push_back({"Create",
                     "btnCreateIBDatabase",
                     Page::Setup,
                     btnCreateIBDatabaseClick,
                     Script::None,
                     {},
                     {QStringLiteral("Database {db} is created")},
                     LogEffect::Appends,
                     {}});

    // Captures steps by reference, so each call appends two steps: loading the script into the
    // box, then Execute All, which restarts the log and reports "{n}", the number of statements
    // loaded.
    auto loadScript = [&](Script script) {
        steps.push_back({"Загрузить SQL",
                         "btnLoadSQL",
                         Page::Execute,
                         btnLoadSQLClick,
                         script,
                         {},
                         {},
                         LogEffect::ShowsScript,
                         {}});
        steps.push_back({"Execute All",
                         "btnExecuteAll",
                         Page::Execute,
                         btnExecuteAllClick,
                         Script::None,
                         {},
                         {QStringLiteral("Выполнено {n} операторов, ошибок: 0")},
                         LogEffect::Restarts,
                         {}});
    };
    // The DDL script is loaded and run right after the database is created.
    loadScript(Script::Ddl);

    // The question is answered Yes, and the info box then follows.
    steps.push_back(
        {"Выгрузка из DBF",
         "btnCopyText",
         Page::Setup,
         btnCopyTextClick,
         Script::None,
         {QStringLiteral("Выгрузить содержимое DBF файлов БД КЛАДР в текстовые файлы?")},
         {QStringLiteral("Поместите выгруженные файлы в доступный для сервера каталог!")},
         LogEffect::Appends,
         {}});

    // "cлов" starts with a Latin c in these lines.
    steps.push_back({"Список наим. и слов",
                     "btnNameList",
                     Page::Setup,
                     btnNameListClick,
                     Script::None,
                     {},
                     {QStringLiteral("Поместите полученные файлы NAMES.TXT и WORDS.TXT в доступный "
                                     "для сервера каталог!")},
                     LogEffect::Appends,
                     {line(QStringLiteral("== Создание списка имен из наименований ==")),
                      line(QStringLiteral("Найдено %1 имен в %2 наименованиях")
                               .arg(C::names)
                               .arg(C::nameRecords)),
                      line(QStringLiteral("== Создание списка cлов из имен ==")),
                      line(QStringLiteral("Lmax = %1").arg(C::longestWord)),
                      line(QStringLiteral("Найдено %1 cлов макс. длиной %2 в %3 именах")
                               .arg(C::words)
                               .arg(C::wordWidth)
                               .arg(C::names))}});

    // The expected word counts come from the abbreviation file: 182 words, the longest of 16
    // characters, in 148 records.
    steps.push_back({"Список сокр. слов",
                     "btnWordList",
                     Page::Setup,
                     btnWordListClick,
                     Script::None,
                     {},
                     {QStringLiteral("OK")},
                     LogEffect::Appends,
                     {line(QStringLiteral("Lmax = %1").arg(C::longestAbbrWord)),
                      line(QStringLiteral("Найдено %1 cлов макс. длиной %2 в %3 именах")
                               .arg(C::abbrWords)
                               .arg(C::abbrWordWidth)
                               .arg(C::abbrRecords))}});

    // Each of the two scripts gets its own load and Execute All pair, WordsSql first.
    loadScript(Script::WordsSql);
    loadScript(Script::WsocrSql);

    // Restarts, so these lines are the whole log and not an addition to it. Only the DOMA
    // procedure's counts are left to a pattern.
    steps.push_back(
        {"Загрузить данные",
         "btnLoadData",
         Page::Execute,
         btnLoadDataClick,
         Script::None,
         {},
         {},
         LogEffect::Restarts,
         {line(QStringLiteral("  == ЗАГРУЗКА ДАННЫХ ==")),
          line(QStringLiteral("Создается список наименований")),
          line(QStringLiteral("Создается список сокращений")),
          line(QStringLiteral("Копируются данные из списка сокращений")),
          line(QStringLiteral("Перенос кодов в список сокращений")),
          line(QStringLiteral("Добавление наименований из списка сокращений")),
          line(QStringLiteral("Перенос данных из таблицы KLADR")), insertedOnly(C::actualObjects),
          line(QStringLiteral("Перенос данных из таблицы STREET")), insertedOnly(C::actualStreets),
          line(QStringLiteral("Обновление индексов по данным из таблицы DOMA")), procedureResult(),
          line(QStringLiteral("Все"))}});

    // The info box expects "Обработано 14 элементов в 10 наименованиях" from nameWordRows and
    // names.
    steps.push_back(
        {"Список слов в именах",
         "btnCreateWList",
         Page::Execute,
         btnCreateWListClick,
         Script::None,
         {QStringLiteral("Загрузить список слов из файла WORDS.TXT в таблицу CLWORDS?")},
         {QStringLiteral("Обработано %1 элементов в %2 наименованиях")
              .arg(C::nameWordRows)
              .arg(C::names)},
         LogEffect::Appends,
         {line(QStringLiteral("Загружен файл WORDS.TXT")),
          line(QStringLiteral("Обработка списка наименований: %1").arg(C::names))}});

    // The pattern entry covers 200 − 1 = 199 consecutive lines, one for each word of the
    // abbreviation texts not found in the dictionary; only СЕЛО is found.
    steps.push_back({"Список сокр.",
                     "btnCreateSList",
                     Page::Execute,
                     btnCreateSListClick,
                     Script::None,
                     {QStringLiteral("Добавить данные в таблицу SLIST слов сокращений?")},
                     {QStringLiteral("Обработано %1 элементов в %2 наименованиях")
                          .arg(C::abbrTextWords)
                          .arg(C::abbrRows)},
                     LogEffect::Appends,
                     {line(QStringLiteral("Обработка списка сокращений : %1").arg(C::abbrRows)),
                      {QStringLiteral("Не найдено слово \"[^\"]+\" сокращения \"[^\"]+\""), true,
                       C::abbrTextWords - C::abbrWordRows}}});

    // The count of OKATO codes reported at the start is 0, and each text file's insert is followed
    // by its own "OK".
    steps.push_back(
        {"Коды ОКАТО",
         "btnOKATO",
         Page::Execute,
         btnOKATOClick,
         Script::None,
         {QStringLiteral("Загрузить в БД коды ОКАТО из текстовых файлов?")},
         {},
         LogEffect::Appends,
         {line(QStringLiteral("Обработка кодов ОКАТО: 0")),
          line(QStringLiteral("Вставка данных из KLADR.TXT")), line(QStringLiteral("OK")),
          line(QStringLiteral("Вставка данных из STREET.TXT")), line(QStringLiteral("OK")),
          line(QStringLiteral("Обновление кодов ОКАТО процедурой по данным из KLADR и STREET")),
          procedureResult(), line(QStringLiteral("<Коды ОКАТО загружены>"))}});

    // The index correction is a procedure result with variable counts; the range widening reports
    // a fixed "  OK".
    steps.push_back(
        {"Обновить данные",
         "btnUpdateData",
         Page::Execute,
         btnUpdateDataClick,
         Script::None,
         {},
         {},
         LogEffect::Appends,
         {line(QStringLiteral("  == Обновление данных ==")),
          line(QStringLiteral(
              "Исправление не соответствующих региону п/индексов по данным из УФПС")),
          procedureResult(), line(QStringLiteral("Расширение диапазона п/индексов нас.пунктов")),
          line(QStringLiteral("  OK")), line(QStringLiteral("Все"))}});

    // SLIST is reported: the abbreviation command found WSOCR beside it
    // (version 43), and the OKATO command then set 41 for UPDATE_CLATD.
    steps.push_back(
        {"Статистика",
         "btnInfo",
         Page::Execute,
         btnInfoClick,
         Script::None,
         {},
         {},
         LogEffect::Appends,
         {line(QString()), line(QStringLiteral(" == Информация по БД CLADR ==")),
          line(QStringLiteral(" == Версия 41 ==")), line(QStringLiteral("Число имен")),
          count(C::names), line(QStringLiteral("Число сокращений")), count(C::abbreviations),
          line(QStringLiteral("Число адресных объектов")), count(C::addressObjects),
          line(QStringLiteral("Число кодов ОКАТО")), count(C::okatoRows),
          line(QStringLiteral("Число слов в таблице CLWORDS")), count(C::words),
          line(QStringLiteral("Число элементов имен в таблице WLIST")), count(C::nameWordRows),
          line(QStringLiteral("Число элементов имен в таблице SLIST")), count(C::abbrWordRows),
          line(QStringLiteral("<>"))}});
    return steps;
}

} // namespace

// Built on first use by a function-local static, whose initialisation C++ makes thread-safe; each
// call returns the same vector.
const std::vector<PipelineStep>& pipelineSteps() {
    static const std::vector<PipelineStep> steps = buildSteps();
    return steps;
}

QStringList logLines(const std::string& cp1251) {
    // Checked first because splitting an empty string would give one empty line rather than none.
    if (cp1251.empty())
        return {};
    const QString text = QString::fromStdString(cp1251ToUtf8(cp1251));
    // "\r\n" is tried before the single characters, so "a\r\nb" gives two lines, not three; a
    // trailing line break leaves a final empty string, e.g. "a\r\n" gives "a" and "".
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// Walks `expected` in order, with `at` the next unconsumed actual line, and fails on the first
// missing, differing or surplus line.
bool linesMatch(const QStringList& actual, const std::vector<LogLine>& expected, QString& why) {
    qsizetype at = 0;
    for (const LogLine& e : expected) {
        // The group and the \A…\z anchors make a pattern with alternatives match the entire line;
        // the regex is built for every entry but used only for patterns.
        const QRegularExpression re(QStringLiteral("\\A(?:%1)\\z").arg(e.text));
        // Each entry consumes `times` lines; an entry with times 0 consumes none.
        for (int i = 0; i < e.times; ++i, ++at) {
            if (at >= actual.size()) {
                // Line numbers in messages are one-based.
                why = QStringLiteral("line %1 missing, expected \"%2\"").arg(at + 1).arg(e.text);
                return false;
            }
            // Exact entries compare as plain strings, so characters such as "." or "<" in them
            // need no escaping.
            const bool ok = e.pattern ? re.match(actual[at]).hasMatch() : actual[at] == e.text;
            if (!ok) {
                why = QStringLiteral("line %1 is \"%2\", expected \"%3\"")
                          .arg(at + 1)
                          .arg(actual[at], e.text);
                return false;
            }
        }
    }
    // Extra lines are a failure too: with 3 actual lines and 2 expected, `why` reports 1 line more
    // and quotes the third.
    if (at != actual.size()) {
        why = QStringLiteral("%1 lines more than expected, the first \"%2\"")
                  .arg(actual.size() - at)
                  .arg(actual[at]);
        return false;
    }
    return true;
}

} // namespace tolvenka
