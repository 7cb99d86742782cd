#include "load/CrossRefCommands.h"

#include "app/Encoding.h"
#include "db/Connection.h"
#include "wordlists/WordLst.h"

#include <memory>
#include <unordered_map>

namespace tolvenka {

namespace {

// The command's own statement objects on the read transaction.
struct Walkers {
    explicit Walkers(AppState& s)
        : reader(std::make_unique<Statement>(s.IBDatabase1, &s.trRead,
                                             qoStartTransaction | qoTrimCharFields)),
          lookup(std::make_unique<Statement>(s.IBDatabase1, &s.trRead,
                                             qoStartTransaction | qoTrimCharFields)) {}
    void release() {
        reader.reset();
        lookup.reset();
    }
    std::unique_ptr<Statement> reader;
    std::unique_ptr<Statement> lookup;
};

int32_t countRows(Statement& reader, const std::string& sql) {
    reader.SetSQL(sql);
    reader.Execute();
    int32_t n = reader.Eof() ? 0 : reader.FieldAsInteger(0);
    reader.Close();
    return n;
}

// Leading and trailing blanks and control characters removed.
std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

// The dictionary lookup, prepared once. A word met before in the same walk
// is answered from memory: the dictionary does not change during a walk, so
// the answer is the one the server gave the first time.
class WordLookup {
  public:
    explicit WordLookup(Statement& st) : st_(st) {
        st_.SetSQL("SELECT IDW FROM CLWORDS WHERE WRD=:WRD");
        st_.Prepare();
    }
    int32_t find(std::string_view word) {
        auto it = known_.find(std::string(word));
        if (it != known_.end())
            return it->second;
        st_.SetParamString("WRD", std::string(word));
        st_.Execute();
        int32_t idw = st_.Eof() ? -1 : st_.FieldAsInteger(0);
        st_.Close();
        known_.emplace(std::string(word), idw);
        return idw;
    }

  private:
    Statement& st_;
    std::unordered_map<std::string, int32_t> known_;
};

// The row counter's periodic step: commit the write transaction before rows
// 100, 200, ... and report progress.
void periodicStep(AppState& s, int32_t counter) {
    if (counter % 100 != 0)
        return;
    if (s.trWrite.IsActive())
        s.trWrite.Commit();
    if (!s.trWrite.IsActive())
        s.trWrite.StartTransaction();
    s.ui.setCount(std::to_string(counter));
    s.ui.PumpMessages();
    s.ui.progressSet(counter);
}

std::string totalsText(int64_t words, int32_t rows) {
    return W("Обработано ") + std::to_string(words) + W(" элементов в ") + std::to_string(rows) +
           W(" наименованиях");
}

// The finishing step of a walk, run on every way out once the walk has
// started: the totals box comes before an error's box.
struct WalkFinish {
    AppState& s;
    Walkers& w;
    const int64_t& total;
    const int32_t& counter;
    bool enableWListButton;
    ~WalkFinish() {
        try {
            if (enableWListButton)
                s.ui.setButtonEnabled(Button::CreateWList, true);
            s.qEdit.Close();
            s.qEdit.ParamCheck = false;
            w.release();
            s.ui.progressHide();
            s.ui.ShowInfo(totalsText(total, counter));
        } catch (...) {
        }
    }
};

// Prepares the insert on qEdit, opens the rows to walk and shows the
// progress maximum (the row count, at least 100).
void openWalk(AppState& s, Statement& reader, const char* insertSql, const char* rowsSql,
              int32_t rows) {
    int32_t maximum = rows < 100 ? 100 : rows;
    s.qEdit.ParamCheck = true;
    s.qEdit.SetSQL(insertSql);
    s.qEdit.Prepare();
    reader.SetSQL(rowsSql);
    reader.Execute();
    s.ui.setRecCount(std::to_string(maximum));
    s.ui.progressStart(maximum);
}

// Walks the rows (key, text): splits each trimmed text and hands every word
// with its position to perWord, committing and reporting every 100 rows.
template <typename PerWord>
void walkRows(AppState& s, Statement& reader, int64_t& total, int32_t& counter, PerWord perWord) {
    TNameWords split;
    while (!reader.Eof()) {
        ++counter;
        periodicStep(s, counter);
        int32_t key = reader.FieldAsInteger(0);
        std::string text = trimmed(reader.FieldAsString(1));
        SplitName(split, text);
        total += split.Count;
        for (int32_t pos = 1; pos <= split.Count; ++pos)
            perWord(key, pos, split.Words[pos - 1].text(), text);
        reader.Next();
    }
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

void btnCreateWListClick(AppState& s) {
    Walkers w(s);
    EnsureConnected(s);

    int32_t words = countRows(*w.reader, "SELECT COUNT(*) FROM CLWORDS");
    if (words > 0) {
        s.ui.logLine(W("Список слов: ") + std::to_string(words));
    } else if (s.ui.Confirm(W("Загрузить список слов из файла WORDS.TXT в таблицу CLWORDS?"))) {
        w.reader->setTransaction(&s.trWrite);
        w.reader->setOption(qoAutoCommit, true);
        w.reader->SetSQL(
            "INSERT INTO CLWORDS (WRD) SELECT RTRIM(E.NAM) FROM EXTWORDS E ORDER BY E.NAM");
        w.reader->Execute();
        w.reader->setOption(qoAutoCommit, false);
        w.reader->setTransaction(&s.trRead);
        s.ui.logLine(W("Загружен файл WORDS.TXT"));
    }

    // Counted in the write transaction, which also sees the rows a previous
    // walk left pending there: counted in the read transaction they would be
    // missed, and the walk would insert every row a second time.
    w.reader->setTransaction(&s.trWrite);
    int32_t existing = countRows(*w.reader, "SELECT COUNT(*) FROM WLIST");
    w.reader->setTransaction(&s.trRead);
    if (existing >= 1) {
        s.ui.logLine(W("Список перекрестных ссылок не пуст: ") + std::to_string(existing));
        return;
    }

    s.ui.setButtonEnabled(Button::CreateWList, false);
    int64_t total = 0;
    int32_t counter = 0;
    WalkFinish finish{s, w, total, counter, true};

    int32_t names = countRows(*w.reader, "SELECT COUNT(*) FROM CLNAME");
    s.ui.logLine(W("Обработка списка наименований: ") + std::to_string(names));

    WordLookup lookup(*w.lookup);
    s.qEdit.Close();
    s.qEdit.setOption(qoAutoCommit, false);
    openWalk(s, *w.reader, "INSERT INTO WLIST (IDN, POS, IDW) VALUES (:IDN, :POS, :IDW)",
             "SELECT IDN, NAME FROM CLNAME", names);
    walkRows(s, *w.reader, total, counter,
             [&](int32_t idn, int32_t pos, std::string_view word, const std::string&) {
                 int32_t idw = lookup.find(word);
                 if (idn > 0 && idw > 0) {
                     s.qEdit.SetParamInteger("IDN", idn);
                     s.qEdit.SetParamInteger("POS", pos);
                     s.qEdit.SetParamInteger("IDW", idw);
                     s.qEdit.Execute();
                 }
             });
}

void btnCreateSListClick(AppState& s) {
    Walkers w(s);
    EnsureConnected(s);

    if (!RelationExists(s, "SLIST")) {
        s.ui.ShowInfo(W("Нет таблицы SLIST"));
        return;
    }
    if (RelationExists(s, "WSOCR"))
        s.DbVersion = 43;
    bool insert = s.ui.Confirm(W("Добавить данные в таблицу SLIST слов сокращений?"));

    int64_t total = 0;
    int32_t counter = 0;
    WalkFinish finish{s, w, total, counter, false};

    int32_t rows = countRows(*w.reader, "SELECT COUNT(*) FROM CLABBR");
    s.ui.logLine(W("Обработка списка сокращений : ") + std::to_string(rows));

    WordLookup lookup(*w.lookup);
    s.qEdit.Close();
    openWalk(s, *w.reader, "INSERT INTO SLIST (IDS, POS, IDW) VALUES (:IDS, :POS, :IDW)",
             "SELECT DISTINCT IDS, SOCR FROM CLABBR", rows);
    walkRows(s, *w.reader, total, counter,
             [&](int32_t ids, int32_t pos, std::string_view word, const std::string& text) {
                 int32_t idw = lookup.find(word);
                 if (idw < 1) {
                     s.ui.logLine(W("Не найдено слово ") + quoted(word) + W(" сокращения ") +
                                  quoted(text));
                 } else if (insert) {
                     try {
                         s.qEdit.SetParamInteger("IDS", ids);
                         s.qEdit.SetParamInteger("POS", pos);
                         s.qEdit.SetParamInteger("IDW", idw);
                         s.qEdit.Execute();
                     } catch (const std::exception&) {
                         s.ui.logLine(W("Ошибка при добавлении слова ") + quoted(word) +
                                      W(" сокращения ") + quoted(text));
                     }
                 }
             });
}

} // namespace tolvenka
