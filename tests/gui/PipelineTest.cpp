// The typical run, end to end, pressed in the window on the offscreen
// platform: a fresh database, the DDL script, the export of the small
// classifier fixture, the lists, their external tables, the load, the word
// cross-references, the OKATO codes, the correction and the statistics.
// The same steps then run through the core with a recording host on a second
// database, as the command line runs them; boxes, log lines, written files
// and table counts must agree with each other and with the fixture.
// The window's header first: it keeps Qt's logging macros off the core's names.
#include "tests/gui/WindowProbe.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/Commands.h"
#include "app/Encoding.h"
#include "app/gui/PathEdit.h"
#include "tests/gui/PipelineSteps.h"
#include "tests/support/FirebirdTestEnv.h"
#include "tests/support/TestHost.h"

#include <filesystem>
#include <map>
#include <memory>

using namespace tolvenka;
namespace fs = std::filesystem;

namespace {

// What one step showed: its boxes by kind, in order, and Memo1 afterwards.
struct StepRecord {
    // Box texts sorted by the way the run classed them. `errors` collects every box that was
    // neither a confirmation question nor a plain closing message, so any entry in it fails the
    // step.
    QStringList questions;
    QStringList infos;
    QStringList errors;
    // Memo1 split by logLines after the step. checkStep compares either the whole log or only the
    // part added since `before`.
    QStringList log;
    int statements = 0; // statements loaded by the script splitter
};

// One whole run, in the window or through the core.
struct RunRecord {
    // Each run gets its own database path. That path appears only in the creation message, which
    // is why sameBoxesAndLogs skips the infos of step 0.
    std::string database;
    std::vector<StepRecord> steps;
    // Keyed by table name, as readCounts fills it. A count query that yields no row is stored as
    // -1.
    std::map<QString, int> counts;
    // Every regular file in testTextDir after the run. QtTest runs the slots in declaration order,
    // so the window's copy is taken before commandLineRun writes to the same folder again.
    std::map<std::string, std::string> textFiles;
    // Set only after every step passed and the counts were read. The three comparing slots skip
    // unless both runs set it, so a failure is reported once, in its own run.
    bool complete = false;
};

// Pairs each checked table with the row count the small fixture should leave in it. Both
// readCounts and tableCounts walk this list.
struct TableCount {
    const char* table;
    int expected;
};

const TableCount kTables[] = {
    {"CLNAME", FixtureCounts::names},       {"CLSOCR", FixtureCounts::abbreviations},
    {"CLABBR", FixtureCounts::abbrRows},    {"CLADR2", FixtureCounts::addressObjects},
    {"CLATD", FixtureCounts::okatoRows},    {"CLWORDS", FixtureCounts::words},
    {"WLIST", FixtureCounts::nameWordRows}, {"SLIST", FixtureCounts::abbrWordRows},
};

// The DBF files copied into dbfDir_ for the export step.
const char* const kFixtureTables[] = {"KLADR.DBF", "STREET.DBF", "DOMA.DBF", "SOCRBASE.DBF"};

// The DDL script is taken from the source tree, the two word scripts from the text folder the run
// exports into. Script::None yields an empty path, which pressInWindow never types because it only
// types a path for the other scripts.
std::string scriptPath(Script script) {
    switch (script) {
    case Script::Ddl:
        return std::string(TOLVENKA_SOURCE_DIR) + "/sql/cladr4.sql";
    case Script::WordsSql:
        return joinPath(testTextDir(), "WORDS.SQL");
    case Script::WsocrSql:
        return joinPath(testTextDir(), "WSOCR.SQL");
    case Script::None:
        break;
    }
    return {};
}

// The recording host keeps texts as CP1251 bytes. Converting them lets the core run's records
// compare equal to the window's QStrings.
QStringList utf8List(const std::vector<std::string>& cp1251) {
    QStringList list;
    for (const std::string& text : cp1251)
        list << QString::fromStdString(cp1251ToUtf8(text));
    return list;
}

// Fills the placeholders in a step's expected messages: {db} becomes the run's database path and
// {n} the statement count of the last script load. With 42 statements, a text containing {n} gets
// 42 in its place. The loop copies each text, so step.infos itself stays unchanged.
QStringList expandedInfos(const PipelineStep& step, const std::string& database, int statements) {
    QStringList infos;
    for (QString text : step.infos)
        infos << text.replace("{db}", QString::fromStdString(database))
                     .replace("{n}", QString::number(statements));
    return infos;
}

// Checks what a step showed against its row of the table. `before` is
// Memo1 before the step; `statements` what the last script load gave.
void checkStep(const PipelineStep& step, const StepRecord& r, const QStringList& before,
               const std::string& database, int statements) {
    const QByteArray where = QByteArray("step \"") + step.name + "\"";
    // Any error box fails the step before the finer comparisons run.
    QVERIFY2(r.errors.isEmpty(),
             (where + ": error box " + r.errors.join(" | ").toUtf8()).constData());
    QCOMPARE(r.questions, step.questions);
    QCOMPARE(r.infos, expandedInfos(step, database, statements));

    QString why;
    switch (step.log) {
    // The log must be exactly the loaded script's lines, and the splitter must have found at least
    // one statement.
    case LogEffect::ShowsScript:
        QCOMPARE(r.log, logLines(readBytes(scriptPath(step.script))));
        QVERIFY2(r.statements > 0, where.constData());
        break;
    // The step clears Memo1, so the whole log is matched against the step's expected lines.
    case LogEffect::Restarts:
        QVERIFY2(linesMatch(r.log, step.lines, why), (where + ": " + why.toUtf8()).constData());
        break;
    // Earlier lines must survive unchanged as a prefix equal to `before`. Only the newly added
    // tail is matched.
    case LogEffect::Appends:
        QVERIFY2(r.log.size() >= before.size() && r.log.mid(0, before.size()) == before,
                 (where + ": earlier log lines changed").constData());
        QVERIFY2(linesMatch(r.log.mid(before.size()), step.lines, why),
                 (where + ": " + why.toUtf8()).constData());
        break;
    }
}

// Only top-level regular files are read. std::map orders the names, so sameFilesWritten receives
// them already sorted.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file())
            files[e.path().filename().string()] = readBytes(e.path().string());
    return files;
}

// Counts the tables on the run's own connection, in its read transaction.
std::map<QString, int> readCounts(AppState& s) {
    std::map<QString, int> counts;
    Statement st(s.IBDatabase1, &s.trRead, qoStartTransaction | qoTrimCharFields);
    for (const TableCount& t : kTables) {
        st.SetSQL(std::string("select count(*) from ") + t.table);
        st.Execute();
        // A query that returns no row is stored as -1 instead of being read.
        counts[QString::fromLatin1(t.table)] = st.Eof() ? -1 : st.FieldAsInteger(0);
        // Closed before the next SetSQL so that one statement object serves every table.
        st.Close();
    }
    return counts;
}

} // namespace

class PipelineTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void windowRun();
    void commandLineRun();
    void sameBoxesAndLogs();
    void sameFilesWritten();
    void tableCounts();
    void cleanupTestCase();

  private:
    // qFatal aborts the whole test binary when a widget name is missing, rather than failing a
    // single check.
    template <typename T> T* child(const char* name) {
        T* w = form_->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    void typePath(const char* box, const std::string& path);
    void pressInWindow(const PipelineStep& step, StepRecord& record);
    QStringList disabledCommandButtons();

    // Holds the fixture DBF copies for the whole test case. Both runs read from it.
    QTemporaryDir dbfDir_;
    std::unique_ptr<ScratchProgramDir> programDir_;
    std::unique_ptr<TForm1> form_;
    // Answers every box for both window steps. cleanupTestCase resets it before closing the
    // window.
    std::unique_ptr<BoxScript> boxes_;
    RunRecord window_;
    RunRecord core_;
};

void PipelineTest::initTestCase() {
    // Keeps the application alive when cleanupTestCase closes the form.
    QApplication::setQuitOnLastWindowClosed(false);
    initFirebirdForTests();
    QVERIFY(dbfDir_.isValid());
    const fs::path fixture = fs::path(TOLVENKA_SOURCE_DIR) / "tests/load/fixtures/small";
    for (const char* table : kFixtureTables)
        fs::copy_file(fixture / table, fs::path(dbfDir_.path().toStdString()) / table);
    // The UDF library must already sit in the test program folder, or the run cannot work.
    QVERIFY2(fs::exists(testProgramDir() + "libPlovnik.so"), "build the UDF library first");

    window_.database = newTestDatabasePath("window-run");
    core_.database = newTestDatabasePath("core-run");
    programDir_ = std::make_unique<ScratchProgramDir>();
    form_ = std::make_unique<TForm1>(programDir_->path());
    form_->show();
    // Waits until the window is exposed so that simulated clicks reach its buttons.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Installed after show, so every box from windowRun onwards is recorded.
    boxes_ = std::make_unique<BoxScript>(*form_);
}

// Selecting all first makes the typed keys replace the old path. The compare then confirms that
// every keystroke landed.
void PipelineTest::typePath(const char* box, const std::string& path) {
    QLineEdit* edit = child<PathEdit>(box)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(path));
    QCOMPARE(edit->text(), QString::fromStdString(path));
}

// Lists the buttons named "btn…" that are disabled. pressInWindow expects this list to be empty
// after each step, so each command must re-enable its buttons.
QStringList PipelineTest::disabledCommandButtons() {
    QStringList names;
    for (QPushButton* b : form_->findChildren<QPushButton*>())
        if (b->objectName().startsWith("btn") && !b->isEnabled())
            names << b->objectName();
    return names;
}

void PipelineTest::pressInWindow(const PipelineStep& step, StepRecord& record) {
    auto* pages = child<QTabWidget>("PageControl1");
    // Switches to the page holding the step's button, because a hidden button fails the visibility
    // check.
    pages->setCurrentWidget(child<QWidget>(step.page == Page::Setup ? "tsSetup" : "tsExecute"));
    if (step.script != Script::None) {
        typePath("fedtSQLfile", scriptPath(step.script));
        // A failed QCOMPARE inside typePath only returns from typePath, so the caller must check
        // for failure itself.
        if (QTest::currentTestFailed())
            return;
    }
    auto* button = child<QPushButton>(step.button);
    // The button's caption must equal the step's name, which ties the step table to the real
    // window.
    QCOMPARE(button->text(), QString::fromUtf8(step.name));
    QVERIFY2(button->isVisible() && button->isEnabled(), step.name);

    // Clears what the previous step left in the recorder.
    boxes_->shown.clear();
    boxes_->presses.clear();
    // Queues one "&Yes" per expected question. Once the queue is empty, BoxScript presses the
    // first button, which closes the final message.
    for (qsizetype i = 0; i < step.questions.size(); ++i)
        boxes_->presses.push_back(QStringLiteral("&Yes"));
    QTest::mouseClick(button, Qt::LeftButton);

    // Every question comes before the step's closing message.
    QStringList inOrder;
    for (const ShownBox& box : boxes_->shown) {
        // Classification: "Confirm" with the Question icon is a question. "Tolvenka" with no icon
        // and only an OK button is a closing message. Anything else is an error and is kept out of
        // inOrder.
        if (box.title == "Confirm" && box.icon == QMessageBox::Question) {
            record.questions << box.text;
        } else if (box.title == "Tolvenka" && box.icon == QMessageBox::NoIcon &&
                   box.buttons == QStringList{"OK"}) {
            record.infos << box.text;
        } else {
            record.errors << box.title + ": " + box.text;
            continue;
        }
        inOrder << box.text;
    }
    QVERIFY2(record.errors.isEmpty(),
             (QByteArray(step.name) + ": " + record.errors.join(" | ").toUtf8()).constData());
    // Fails if a closing message appeared before a question, even when both lists match on their
    // own.
    QCOMPARE(inOrder, record.questions + record.infos);
    record.log = logLines(form_->memoText());
    record.statements = static_cast<int>(form_->state().scriptParser.StatementList.size());
    // The form's visible statement list must show as many items as the parser holds.
    QCOMPARE(form_->statementItemCount(), record.statements);
    QCOMPARE(disabledCommandButtons(), QStringList());
}

void PipelineTest::windowRun() {
    typePath("fedtDatabase", window_.database);
    typePath("dedtDBPath", dbfDir_.path().toStdString());
    typePath("dedtExtPath", testTextDir());
    // The form must read back exactly the three typed paths.
    QCOMPARE(form_->boxes().database, window_.database);
    QCOMPARE(form_->boxes().dbfPath, dbfDir_.path().toStdString());
    QCOMPARE(form_->boxes().extPath, testTextDir());

    // Only ShowsScript steps update this count, so a later {n} refers to the script loaded most
    // recently.
    int statements = 0;
    for (const PipelineStep& step : pipelineSteps()) {
        const QStringList before = logLines(form_->memoText());
        StepRecord record;
        pressInWindow(step, record);
        // Returning early leaves window_.complete false, so the comparing slots skip instead of
        // failing again.
        if (QTest::currentTestFailed())
            return;
        if (step.log == LogEffect::ShowsScript)
            statements = record.statements;
        checkStep(step, record, before, window_.database, statements);
        if (QTest::currentTestFailed())
            return;
        window_.steps.push_back(record);
    }
    // After the last step the progress bar is hidden and the connection image is shown.
    QVERIFY(!child<QProgressBar>("ProgressBar1")->isVisible());
    QVERIFY(child<QWidget>("ImgConnect")->isVisible());

    // A read of its own on the window's connection, while it is still the
    // one that did the work.
    try {
        // Counts are read on the form's own connection, before cleanupTestCase closes it.
        window_.counts = readCounts(form_->state());
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    window_.textFiles = filesIn(testTextDir());
    window_.complete = true;
}

void PipelineTest::commandLineRun() {
    TestHost host;
    AppState state(host, testProgramDir());
    // testBoxes sets the core database. The DBF and text folders are then set to the same ones the
    // window used.
    host.values = testBoxes(core_.database);
    host.values.dbfPath = dbfDir_.path().toStdString();
    host.values.extPath = testTextDir();

    int statements = 0;
    for (const PipelineStep& step : pipelineSteps()) {
        // Steps without a script keep the previous sqlFile, as the window keeps its box.
        if (step.script != Script::None)
            host.values.sqlFile = scriptPath(step.script);
        // One yes per expected question. The check further on that the queue is empty shows that
        // every queued answer was consumed.
        host.answers.assign(step.questions.size(), true);
        host.questions.clear();
        host.infos.clear();
        host.errors.clear();
        host.connectErrors.clear();
        const QStringList before = logLines(host.memo);

        // runCommand runs the step's command against the host.
        runCommand(state, [&] { step.command(state); });

        StepRecord record;
        record.questions = utf8List(host.questions);
        record.infos = utf8List(host.infos);
        // Connection errors count as error boxes too, so they fail the step in checkStep.
        record.errors = utf8List(host.errors) + utf8List(host.connectErrors);
        record.log = logLines(host.memo);
        record.statements = static_cast<int>(state.scriptParser.StatementList.size());
        QCOMPARE(host.statementItemCount(), record.statements);
        QVERIFY2(host.answers.empty(), step.name);
        if (step.log == LogEffect::ShowsScript)
            statements = record.statements;
        checkStep(step, record, before, core_.database, statements);
        if (QTest::currentTestFailed())
            return;
        core_.steps.push_back(record);
    }
    try {
        core_.counts = readCounts(state);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    core_.textFiles = filesIn(testTextDir());
    core_.complete = true;
}

void PipelineTest::sameBoxesAndLogs() {
    if (!window_.complete || !core_.complete)
        QSKIP("a run did not complete");
    const std::vector<PipelineStep>& steps = pipelineSteps();
    // Both vectors hold one record per step, because complete is set only after the last push.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepRecord& w = window_.steps[i];
        const StepRecord& c = core_.steps[i];
        QCOMPARE(w.questions, c.questions);
        QCOMPARE(w.statements, c.statements);
        QCOMPARE(w.log, c.log);
        // The creation message names each run's own database.
        if (i > 0)
            QCOMPARE(w.infos, c.infos);
    }
}

void PipelineTest::sameFilesWritten() {
    if (!window_.complete || !core_.complete)
        QSKIP("a run did not complete");
    QStringList names;
    for (const auto& [name, bytes] : window_.textFiles)
        names << QString::fromStdString(name);
    QCOMPARE(names, (QStringList{"DOMA.SCH", "DOMA.TXT", "KLADR.SCH", "KLADR.TXT", "NAMES.TXT",
                                 "SOCRBASE.SCH", "SOCRBASE.TXT", "STREET.SCH", "STREET.TXT",
                                 "WORDS.SQL", "WORDS.TXT", "WSOCR.SQL", "WSOCR.TXT"}));
    // Every file in the window's snapshot must exist in the core's with identical bytes. The size
    // check that follows rules out extra files in the core's snapshot.
    for (const auto& [name, bytes] : window_.textFiles) {
        QVERIFY2(core_.textFiles.count(name) == 1, name.c_str());
        QVERIFY2(core_.textFiles.at(name) == bytes, name.c_str());
    }
    QCOMPARE(core_.textFiles.size(), window_.textFiles.size());
}

void PipelineTest::tableCounts() {
    if (!window_.complete || !core_.complete)
        QSKIP("a run did not complete");
    for (const TableCount& t : kTables) {
        const QString table = QString::fromLatin1(t.table);
        const QByteArray what = table.toLatin1();
        QVERIFY2(window_.counts.count(table) && core_.counts.count(table), what.constData());
        QCOMPARE(window_.counts.at(table), core_.counts.at(table));
        // The two runs must agree with each other and with the fixture's expected count.
        QCOMPARE(window_.counts.at(table), t.expected);
    }
}

void PipelineTest::cleanupTestCase() {
    // form_ is null when initTestCase failed before creating the window.
    if (!form_)
        return;
    // The destructor clears the form's answer callback. Resetting boxes_ after creating `closing`
    // would remove the callback that `closing` just installed.
    boxes_.reset();
    BoxScript closing(*form_);
    QVERIFY(form_->close());
    // Closing the window must show no box and must leave the connection closed.
    QVERIFY(closing.shown.empty());
    QVERIFY(!form_->state().IBDatabase1.IsConnected());
}

QTEST_MAIN(PipelineTest)
#include "PipelineTest.moc"
