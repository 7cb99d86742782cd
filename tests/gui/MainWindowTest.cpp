// The main window on the offscreen platform: its start state, the settings
// file round trip, the boxes it shows for the commands, the log, the
// statement list and the busy rule, and a connection check against a real
// embedded database.
// The window's header first: it keeps Qt's logging macros off the core's names.
#include "tests/gui/WindowProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "app/Commands.h"
#include "app/Encoding.h"
#include "app/gui/PathEdit.h"
#include "tests/support/FirebirdTestEnv.h"

#include <filesystem>

using namespace tolvenka;

namespace {

// The 17 command buttons in a fixed order. When every button is enabled, enabledCommandButtons
// returns a list equal to this one.
const QStringList kCommandButtons = {
    "btnDConnect", "btnCreateIBDatabase", "btnCopyText",   "btnNameList", "btnWordList",
    "btnLoadSQL",  "btnAddUser",          "btnExecuteAll", "btnExecSQL1", "btnExecSelected",
    "btnExecMemo", "btnLoadData",         "btnUpdateData", "btnInfo",     "btnCreateWList",
    "btnOKATO",    "btnCreateSList"};

// Turns Windows-1251 text from the core into a QString, for comparing with what a widget shows.
QString q(const std::string& cp1251) {
    return QString::fromStdString(cp1251ToUtf8(cp1251));
}

// Finds a widget by type and object name. qFatal stops the run when it is missing, so a renamed
// widget fails at once instead of through a null pointer.
template <typename T> T* child(TForm1& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Keeps the order of kCommandButtons, so lists can be compared as a whole.
QStringList enabledCommandButtons(TForm1& form) {
    QStringList names;
    for (const QString& name : kCommandButtons)
        if (widgetNamed(form, name)->isEnabled())
            names << name;
    return names;
}

void click(TForm1& form, const char* button) {
    // A real mouse click, so the button's own signal runs the command connected to it.
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
}

} // namespace

// Each test builds its own ScratchProgramDir and TForm1, so settings written by one test are never
// read by another.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The tests close forms again and again, so the application must not quit when its last window
    // closes.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void startsWithDefaults_data();
    void startsWithDefaults();
    void startState();
    void remoteAndRegionToggles();
    void settingsFileFillsBoxes_data();
    void settingsFileFillsBoxes();
    void closingWritesSettings();
    void closingKeepsForeignKeys();
    void unwritableSettingsKeepWindowOpen();
    void dialectTypedText_data();
    void dialectTypedText();
    void boxesShown_data();
    void boxesShown();
    void confirmAnswers_data();
    void confirmAnswers();
    void memoText_data();
    void memoText();
    void statusPanel();
    void scriptListFollowsClicks();
    void connectionButtons();
};

// Rows are a widget, the text it shows first, and whether it starts enabled. The server box starts
// disabled because Remote is off, and the region box because Region only is off.
void MainWindowTest::startsWithDefaults_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("value"); // "<dir>" stands for the program folder
    QTest::addColumn<bool>("enabled");

    QTest::newRow("server") << "edtServerName"
                            << "localhost" << false;
    QTest::newRow("remote") << "chkRemote"
                            << "0" << true;
    QTest::newRow("database") << "fedtDatabase"
                              << "<dir>CLADR4.FDB" << true;
    QTest::newRow("user") << "edtDUserName"
                          << "SYSDBA" << true;
    QTest::newRow("password") << "edtDPassword" << TOLVENKA_ADMIN_PASSWORD_INITIAL << true;
    QTest::newRow("role") << "edtDRole"
                          << "" << true;
    QTest::newRow("charset") << "lbxDCharSet"
                             << "WIN1251" << true;
    QTest::newRow("page size") << "cbxPageSize"
                               << "4096" << true;
    QTest::newRow("dialect") << "upDDialect"
                             << "3" << true;
    QTest::newRow("dbf dir") << "dedtDBPath"
                             << "<dir>" << true;
    QTest::newRow("text dir") << "dedtExtPath"
                              << "<dir>" << true;
    QTest::newRow("region only") << "chkRegion"
                                 << "0" << true;
    QTest::newRow("region") << "edtRegion"
                            << "33" << false;
    QTest::newRow("script") << "fedtSQLfile"
                            << "<dir>cladr4.sql" << true;
    QTest::newRow("rec count") << "lblRecCount"
                               << "<-->" << true;
    QTest::newRow("count") << "lblCount"
                           << "<-->" << true;
}

void MainWindowTest::startsWithDefaults() {
    QFETCH(QString, widget);
    QFETCH(QString, value);
    QFETCH(bool, enabled);
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    QWidget* w = widgetNamed(form, widget);
    // shownValue's result is compared after "<dir>" is replaced by the scratch folder's path.
    QCOMPARE(shownValue(w), value.replace("<dir>", dir.qpath()));
    QCOMPARE(w->isEnabled(), enabled);
}

void MainWindowTest::startState() {
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    form.show();

    QCOMPARE(form.windowTitle(), QStringLiteral("Создание БД КЛАДР v3"));
    // The window starts at 729 × 465 on the Setup tab. The Debug tab holds no widgets.
    QCOMPARE(form.size(), QSize(729, 465));
    auto* pages = child<QTabWidget>(form, "PageControl1");
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsSetup"));
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    QCOMPARE(captions, (QStringList{"Setup", "Execute", "Debug"}));
    QVERIFY(child<QWidget>(form, "tsDebug")->findChildren<QWidget*>().isEmpty());

    QVERIFY(child<QProgressBar>(form, "ProgressBar1")->isVisible());
    QCOMPARE(child<QProgressBar>(form, "ProgressBar1")->value(), 0);
    QVERIFY(!child<QLabel>(form, "ImgConnect")->isVisible());
    // At rest every command button is enabled.
    QCOMPARE(enabledCommandButtons(form), kCommandButtons);

    auto* charSets = child<QComboBox>(form, "lbxDCharSet");
    // 25 character sets, from None to WIN1254. The box is editable, so other names can be typed
    // in.
    QCOMPARE(charSets->count(), 25);
    QCOMPARE(charSets->itemText(0), QStringLiteral("None"));
    QCOMPARE(charSets->itemText(24), QStringLiteral("WIN1254"));
    QVERIFY(charSets->isEditable());
    auto* password = child<QLineEdit>(form, "edtDPassword");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    const QFontMetrics metrics(password->font());
    // Equal advances for 'i' and 'W' show that the password box uses a fixed-width font.
    QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
    QCOMPARE(child<QPushButton>(form, "btnOKATO")->toolTip(),
             QStringLiteral("Загрузить в БД данные о кодах ОКАТО "));
    QCOMPARE(child<PathEdit>(form, "fedtSQLfile")->defaultSuffix(), QStringLiteral("ini"));

    // The shared state starts with region code "33" and database version 30, and is not connected.
    QCOMPARE(form.state().RegionCode, std::string("33"));
    QCOMPARE(form.state().DbVersion, 30);
    QVERIFY(!form.state().IBDatabase1.IsConnected());
}

void MainWindowTest::remoteAndRegionToggles() {
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    form.show();
    auto* remote = child<QCheckBox>(form, "chkRemote");
    auto* server = child<QLineEdit>(form, "edtServerName");

    // The click lands near the left edge, where the box itself is drawn.
    QTest::mouseClick(remote, Qt::LeftButton, {}, QPoint(4, remote->height() / 2));
    QVERIFY(remote->isChecked());
    QVERIFY(server->isEnabled());
    server->setText(QStringLiteral("fbhost"));
    QTest::mouseClick(remote, Qt::LeftButton, {}, QPoint(4, remote->height() / 2));
    QVERIFY(!server->isEnabled());
    // Unchecking Remote disables the server box but keeps its text.
    QCOMPARE(server->text(), QStringLiteral("fbhost"));

    auto* regionOnly = child<QCheckBox>(form, "chkRegion");
    auto* region = child<QLineEdit>(form, "edtRegion");
    QTest::mouseClick(regionOnly, Qt::LeftButton, {}, QPoint(4, regionOnly->height() / 2));
    QVERIFY(region->isEnabled());
    region->setText(QStringLiteral("50"));
    // The code reaches the shared field only when a command with the filter runs.
    QCOMPARE(form.state().RegionCode, std::string("33"));
    QVERIFY(!form.state().RegionOnly);
    QCOMPARE(form.boxes().region, std::string("50"));
    QVERIFY(form.boxes().regionOnly);

    BoxScript boxes(form);
    QVERIFY(form.close());
    // An ordinary close shows no box. It saves the server text and the unchecked Remote as
    // remote=0.
    QVERIFY(boxes.shown.empty());
    const QStringList lines = settingsLines(dir.ini());
    QVERIFY(lines.contains("ServerName=fbhost"));
    QVERIFY(lines.contains("remote=0"));
}

void MainWindowTest::settingsFileFillsBoxes_data() {
    // Remote is on only when the value is exactly 1 after trimming: "1" and " 1 " turn it on,
    // while "true", "01", "yes", "0" and an empty value do not. Section and key names match in any
    // case, and a key in another section is ignored.
    QTest::addColumn<QByteArray>("ini"); // Windows-1251 bytes
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("value"); // "<dir>" stands for the program folder

    auto init = [](const std::string& lines) {
        return QByteArray::fromStdString("[Init]\r\n" + lines);
    };
    QTest::newRow("remote 1") << init("remote=1\r\n") << "chkRemote"
                              << "1";
    QTest::newRow("remote 1 with blanks") << init("remote= 1 \r\n") << "chkRemote"
                                          << "1";
    QTest::newRow("remote true") << init("remote=true\r\n") << "chkRemote"
                                 << "0";
    QTest::newRow("remote 01") << init("remote=01\r\n") << "chkRemote"
                               << "0";
    QTest::newRow("remote yes") << init("remote=yes\r\n") << "chkRemote"
                                << "0";
    QTest::newRow("remote 0") << init("remote=0\r\n") << "chkRemote"
                              << "0";
    QTest::newRow("remote empty") << init("remote=\r\n") << "chkRemote"
                                  << "0";
    QTest::newRow("names in other case") << QByteArray("[init]\r\nREMOTE=1\r\n") << "chkRemote"
                                         << "1";
    QTest::newRow("remote of another section")
        << QByteArray("[Other]\r\nremote=1\r\n[Init]\r\n") << "chkRemote"
        << "0";
    // A quoted name loses its quotes. An empty DBName gives an empty box, while a missing one
    // keeps the default. User keys are never read, and a last line without a line end is still
    // read.
    QTest::newRow("server") << init("ServerName=fb.example\r\n") << "edtServerName"
                            << "fb.example";
    QTest::newRow("empty database name") << init("DBName=\r\n") << "fedtDatabase"
                                         << "";
    QTest::newRow("quoted database name") << init("DBName=\"/data/k 4.fdb\"\r\n") << "fedtDatabase"
                                          << "/data/k 4.fdb";
    QTest::newRow("database name missing") << init("Script=/s/cladr.sql\r\n") << "fedtDatabase"
                                           << "<dir>CLADR4.FDB";
    QTest::newRow("script") << init("Script=/s/cladr.sql\r\n") << "fedtSQLfile"
                            << "/s/cladr.sql";
    QTest::newRow("cyrillic dbf dir") << init(W("DBPath=/данные/КЛАДР/\r\n")) << "dedtDBPath"
                                      << "/данные/КЛАДР/";
    QTest::newRow("text dir") << init("TextPath=/ext\r\n") << "dedtExtPath"
                              << "/ext";
    QTest::newRow("user never from the file")
        << init("User=BOB\r\nuser_name=BOB\r\n") << "edtDUserName"
        << "SYSDBA";
    QTest::newRow("no line end at the end") << QByteArray("[Init]\r\nremote=1") << "chkRemote"
                                            << "1";
}

void MainWindowTest::settingsFileFillsBoxes() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, widget);
    QFETCH(QString, value);
    ScratchProgramDir dir;
    // Raw bytes are written, so the Windows-1251 path reaches the reader as it is and is shown as
    // Unicode.
    writeBytes(dir.ini(), ini.toStdString());
    TForm1 form(dir.path());
    QCOMPARE(shownValue(widgetNamed(form, widget)), value.replace("<dir>", dir.qpath()));
    // The server box follows the Remote box whatever the file held.
    QCOMPARE(child<QLineEdit>(form, "edtServerName")->isEnabled(),
             child<QCheckBox>(form, "chkRemote")->isChecked());
}

void MainWindowTest::closingWritesSettings() {
    ScratchProgramDir dir;
    {
        // The inner scope destroys the form before the file is read.
        TForm1 form(dir.path());
        form.show();
        child<QLineEdit>(form, "edtDUserName")->setText(QStringLiteral("BOB"));
        child<QLineEdit>(form, "edtDPassword")->setText(QStringLiteral("hunter22"));
        child<QLineEdit>(form, "edtDRole")->setText(QStringLiteral("ADMINS"));
        child<QComboBox>(form, "cbxPageSize")->setCurrentText(QStringLiteral("8192"));
        child<PathEdit>(form, "dedtExtPath")->setText(QStringLiteral("/выгрузка/"));
        QVERIFY(form.close());
    }
    const std::string bytes = readBytes(dir.ini());
    const std::string d = dir.path();
    // Only DBPath, TextPath, ServerName, Script, DBName and remote are written, in that order,
    // with the Cyrillic folder in Windows-1251. path() ends with a separator, as the names
    // appended to it show.
    QCOMPARE(bytes, "[Init]\r\nDBPath=" + d + "\r\nTextPath=" + W("/выгрузка/") +
                        "\r\nServerName=localhost\r\nScript=" + d + "cladr4.sql\r\nDBName=" + d +
                        "CLADR4.FDB\r\nremote=0\r\n");

    // User, password, role and page size start from the defaults again.
    TForm1 again(dir.path());
    QCOMPARE(shownValue(widgetNamed(again, "edtDUserName")), QStringLiteral("SYSDBA"));
    QCOMPARE(shownValue(widgetNamed(again, "edtDPassword")),
             QStringLiteral(TOLVENKA_ADMIN_PASSWORD_INITIAL));
    QCOMPARE(shownValue(widgetNamed(again, "edtDRole")), QString());
    QCOMPARE(shownValue(widgetNamed(again, "cbxPageSize")), QStringLiteral("4096"));
    QCOMPARE(shownValue(widgetNamed(again, "dedtExtPath")), QStringLiteral("/выгрузка/"));
}

void MainWindowTest::closingKeepsForeignKeys() {
    ScratchProgramDir dir;
    // A file with another section, an unknown key, and remote and ServerName already set.
    writeBytes(dir.ini(), "[Other]\r\nx=1\r\n[Init]\r\nFoo=bar\r\nremote=1\r\nServerName=fb\r\n");
    TForm1 form(dir.path());
    form.show();
    QVERIFY(form.close());
    const QString d = dir.qpath();
    // Existing sections and keys keep their places and values. The missing keys are appended in
    // the order DBPath, TextPath, Script, DBName.
    QCOMPARE(settingsLines(dir.ini()),
             (QStringList{"[Other]", "x=1", "[Init]", "Foo=bar", "remote=1", "ServerName=fb",
                          "DBPath=" + d, "TextPath=" + d, "Script=" + d + "cladr4.sql",
                          "DBName=" + d + "CLADR4.FDB"}));
}

void MainWindowTest::unwritableSettingsKeepWindowOpen() {
    ScratchProgramDir scratch;
    // The program folder does not exist, so the settings file cannot be written.
    const std::string missing = scratch.path() + "missing/";
    TForm1 form(missing);
    form.show();
    BoxScript boxes(form);

    // The close is refused, and one critical box names the settings path. The window stays open
    // with every command button enabled.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].title, QStringLiteral("Tolvenka"));
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.shown[0].buttons, QStringList{"OK"});
    QCOMPARE(boxes.shown[0].text,
             "Unable to write to " + QString::fromStdString(missing) + "tolvenka.ini.");
    QCOMPARE(enabledCommandButtons(form), kCommandButtons);

    // Closing again repeats the steps, and succeeds once the folder is there.
    std::filesystem::create_directory(missing);
    QVERIFY(form.close());
    // The second close succeeds without a new box.
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QVERIFY(settingsLines(missing + "tolvenka.ini").contains("remote=0"));
}

void MainWindowTest::dialectTypedText_data() {
    // Typed text maps into 1..3. Anything above 3, including a number too long to hold, gives 3.
    // Zero, negatives, letters and empty text give 1.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("dialect");

    QTest::newRow("in range") << "2" << 2;
    QTest::newRow("above") << "7" << 3;
    QTest::newRow("below") << "0" << 1;
    QTest::newRow("negative") << "-4" << 1;
    QTest::newRow("letters") << "abc" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("too long a number") << "99999999999999999999999" << 3;
}

void MainWindowTest::dialectTypedText() {
    QFETCH(QString, typed);
    QFETCH(int, dialect);
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    form.show();
    auto* spin = child<QSpinBox>(form, "upDDialect");
    auto* edit = spin->findChild<QLineEdit*>();
    spin->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), typed); // any text may be typed
    // The boxes report the mapped value right after typing, before focus leaves the spin box.
    QCOMPARE(form.boxes().dialect, dialect);

    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    // On losing focus, the spin box replaces the typed text with the mapped value.
    QApplication::sendEvent(spin, &focusOut);
    QCOMPARE(spin->text(), QString::number(dialect));
    QCOMPARE(spin->value(), dialect);
}

void MainWindowTest::boxesShown_data() {
    // The information box has no icon. Both error boxes are critical, but the connection error has
    // its own title.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");

    QTest::newRow("information") << "info"
                                 << "Tolvenka" << int(QMessageBox::NoIcon);
    QTest::newRow("standard error") << "error"
                                    << "Tolvenka" << int(QMessageBox::Critical);
    QTest::newRow("connection error")
        << "connect" << QStringLiteral("Ошибка подключения") << int(QMessageBox::Critical);
}

void MainWindowTest::boxesShown() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    BoxScript boxes(form);
    // Windows-1251 text, markup-like characters shown as they are.
    const std::string text = W("Ошибка <b>1</b>\r\nвторая строка");
    if (kind == "info")
        form.ShowInfo(text);
    else if (kind == "error")
        form.showError(text);
    else
        form.showConnectError(text);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].title, title);
    QCOMPARE(int(boxes.shown[0].icon), icon);
    QCOMPARE(boxes.shown[0].buttons, QStringList{"OK"});
    // CR LF is shown as one line feed, and the markup appears as literal text.
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Ошибка <b>1</b>\nвторая строка"));
}

void MainWindowTest::confirmAnswers_data() {
    // A press of "" closes the box without a button, which counts as No.
    QTest::addColumn<QString>("press"); // "" closes the box
    QTest::addColumn<bool>("answer");

    QTest::newRow("yes") << "&Yes" << true;
    QTest::newRow("no") << "&No" << false;
    QTest::newRow("closed") << "" << false;
}

void MainWindowTest::confirmAnswers() {
    QFETCH(QString, press);
    QFETCH(bool, answer);
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    BoxScript boxes(form);
    // The queued press answers the Confirm box when it appears.
    boxes.presses.push_back(press);
    QCOMPARE(form.Confirm(W("Удалить данные?")), answer);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].title, QStringLiteral("Confirm"));
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.shown[0].buttons, (QStringList{"&Yes", "&No"}));
    // Yes is the default button.
    QCOMPARE(boxes.shown[0].defaultButton, QStringLiteral("&Yes"));
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Удалить данные?"));
}

void MainWindowTest::memoText_data() {
    // Log lines are joined by CR LF, and CR LF, LF or CR inside a line each start a new line.
    // clear empties the memo. A text set with a trailing break ends in an empty block, so it
    // counts 3 blocks.
    QTest::addColumn<QStringList>("steps"); // "log:", "set:" or "clear", texts in UTF-8
    QTest::addColumn<QString>("memo");      // memoText() in UTF-8
    QTest::addColumn<int>("lines");

    QTest::newRow("log lines") << QStringList{"log:Error 2 <", "log:drop table X", "log:>"}
                               << "Error 2 <\r\ndrop table X\r\n>" << 3;
    QTest::newRow("log text with line breaks")
        << QStringList{"log:a", "log:b\r\nc\nd\re"} << "a\r\nb\r\nc\r\nd\r\ne" << 5;
    QTest::newRow("log after clear") << QStringList{"log:a", "clear", "log:b"} << "b" << 1;
    QTest::newRow("text with trailing line break")
        << QStringList{"set:select 1\r\nfrom X;\r\n"} << "select 1\r\nfrom X;\r\n"
        << 3;
    QTest::newRow("bare line feeds become CR LF") << QStringList{"set:x\ny"} << "x\r\ny" << 2;
    QTest::newRow("no-break space and tab kept")
        << QStringList{"set:Имя\u00a01\tДом"} << "Имя\u00a01\tДом" << 1;
    QTest::newRow("log appends to set text")
        << QStringList{"set:one", "log:two"} << "one\r\ntwo" << 2;
}

void MainWindowTest::memoText() {
    QFETCH(QStringList, steps);
    QFETCH(QString, memo);
    QFETCH(int, lines);
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    for (const QString& step : steps) {
        // mid(4) drops the "log:" or "set:" prefix. For "clear" the remaining text goes unused.
        const std::string text = utf8ToCp1251(step.mid(4).toStdString());
        if (step.startsWith("log:"))
            form.logLine(text);
        else if (step.startsWith("set:"))
            form.setMemoText(text);
        else
            form.logClear();
    }
    // memoText returns Windows-1251 with CR LF line ends.
    QCOMPARE(form.memoText(), utf8ToCp1251(memo.toStdString()));
    QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->blockCount(), lines);
}

void MainWindowTest::statusPanel() {
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    form.show();
    auto* bar = child<QProgressBar>(form, "ProgressBar1");

    form.progressStart(250);
    QVERIFY(bar->isVisible());
    // The bar's maximum is the count passed to progressStart, and the bar restarts at 0.
    QCOMPARE(bar->maximum(), 250);
    QCOMPARE(bar->value(), 0);
    form.progressSet(200);
    QCOMPARE(bar->value(), 200);
    form.progressHide();
    QVERIFY(!bar->isVisible());

    // An empty table must not turn the bar into a busy indicator.
    form.progressStart(0);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a zero count
    // must leave the maximum above the minimum.
    QVERIFY(bar->maximum() > bar->minimum());
    QCOMPARE(bar->value(), 0);

    // The labels take Windows-1251 text and show it as Unicode.
    form.setRecCount(W("KLADR.DBF: всего 12"));
    form.setCount("300");
    QCOMPARE(child<QLabel>(form, "lblRecCount")->text(), QStringLiteral("KLADR.DBF: всего 12"));
    QCOMPARE(child<QLabel>(form, "lblCount")->text(), QStringLiteral("300"));

    form.setConnectedIndicator(true);
    QVERIFY(child<QLabel>(form, "ImgConnect")->isVisible());
    form.setConnectedIndicator(false);
    QVERIFY(!child<QLabel>(form, "ImgConnect")->isVisible());
}

void MainWindowTest::scriptListFollowsClicks() {
    ScratchProgramDir dir;
    // A file name outside Windows-1251's reach must still open.
    const std::string script = dir.path() + "скрипт-ünï.sql";
    // The script holds two statements, one with a Cyrillic comment, separated by a blank line.
    writeBytes(script, W("create table A (X integer);\r\n\r\n/* вид */ create view V as\r\n"
                         "select X from A;\r\n"));
    TForm1 form(dir.path());
    form.show();
    BoxScript boxes(form);
    child<PathEdit>(form, "fedtSQLfile")->setText(QString::fromStdString(script));
    click(form, "btnLoadSQL");
    QVERIFY(boxes.shown.empty());

    auto* list = child<QListWidget>(form, "chkListSQL");
    const std::vector<std::string>& statements = form.state().scriptParser.StatementList;
    // Loading lists each statement checked, with no current item.
    QCOMPARE(list->count(), 2);
    QCOMPARE(form.statementItemCount(), 2);
    QVERIFY(form.statementItemChecked(0) && form.statementItemChecked(1));
    QCOMPARE(form.currentStatementItem(), -1);

    auto* memo = child<QPlainTextEdit>(form, "Memo1");
    QSignalSpy memoChanges(memo, &QPlainTextEdit::textChanged);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    // A click on an item selects it and loads that statement into the memo.
    QCOMPARE(form.currentStatementItem(), 1);
    QCOMPARE(form.memoText(), statements.at(1));
    QCOMPARE(memoChanges.count(), 1); // one click, one handler run

    list->setFocus();
    QTest::keyClick(list->viewport(), Qt::Key_Up);
    // The arrow key moves the current item, and the memo follows it.
    QCOMPARE(form.currentStatementItem(), 0);
    QCOMPARE(form.memoText(), statements.at(0));

    list->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!form.statementItemChecked(0));
    QVERIFY(form.statementItemChecked(1));
    // An index past the end of the list reads as unchecked.
    QVERIFY(!form.statementItemChecked(2));

    // A new list replaces the old one and has no current item.
    form.setStatementItems({"a", "b", "c"});
    QCOMPARE(form.statementItemCount(), 3);
    QCOMPARE(form.currentStatementItem(), -1);
    QVERIFY(form.statementItemChecked(0));
    // Replacing the list leaves the memo as it was.
    QCOMPARE(form.memoText(), statements.at(0));
}

void MainWindowTest::connectionButtons() {
    // The test uses a real embedded Firebird database, created fresh under a new test path.
    initFirebirdForTests();
    ScratchProgramDir dir;
    TForm1 form(dir.path());
    form.show();
    BoxScript boxes(form);
    const std::string database = newTestDatabasePath("gui-check");
    auto* indicator = child<QLabel>(form, "ImgConnect");
    child<PathEdit>(form, "fedtDatabase")->setText(QString::fromStdString(database));

    click(form, "btnCreateIBDatabase");
    QCOMPARE(boxes.texts(),
             QStringList{"Database " + QString::fromStdString(database) + " is created"});
    boxes.shown.clear();

    // "Check" with a button that was disabled before, and one that its
    // command disables while it runs.
    form.setButtonEnabled(Button::Info, false);
    QStringList enabledWhileOpen;
    bool indicatorWhileOpen = false;
    bool closedWhileBusy = true;
    boxes.whileOpen = [&](const ShownBox& box) {
        if (box.text != "OK!")
            return;
        // While the command's "OK!" box is open, every command button is disabled and the
        // indicator is shown.
        enabledWhileOpen = enabledCommandButtons(form);
        indicatorWhileOpen = indicator->isVisible();
        form.setButtonEnabled(Button::OKATO, false);
        form.setButtonEnabled(Button::Info, true);
        form.setButtonEnabled(Button::ExecMemo, false);
        form.setButtonEnabled(Button::ExecMemo, true);
        // The window cannot be closed under a running command.
        closedWhileBusy = form.close();
    };
    click(form, "btnDConnect");
    // The check disconnects again once its box closes.
    QCOMPARE(boxes.texts(), (QStringList{"OK!", q(busyMessage())}));
    QVERIFY(enabledWhileOpen.isEmpty());
    QVERIFY(indicatorWhileOpen);
    QVERIFY(!closedWhileBusy);
    QVERIFY(form.isVisible());
    QVERIFY(!indicator->isVisible());
    QVERIFY(!form.state().IBDatabase1.IsConnected());
    QStringList expected = kCommandButtons;
    expected.removeAll("btnOKATO");
    // After the command each button keeps the last state set while it ran. OKATO stays disabled,
    // and Info, disabled before, ends up enabled.
    QCOMPARE(enabledCommandButtons(form), expected);
    form.setButtonEnabled(Button::OKATO, true);
    boxes.whileOpen = nullptr;
    boxes.shown.clear();

    // The indicator disconnects on a double-click.
    EnsureConnected(form.state());
    QVERIFY(boxes.shown.empty());
    QVERIFY(form.state().IBDatabase1.IsConnected());
    QVERIFY(indicator->isVisible());
    QTest::mouseDClick(indicator, Qt::LeftButton);
    QVERIFY(!form.state().IBDatabase1.IsConnected());
    QVERIFY(!indicator->isVisible());

    // A database that is not there: the connection error box.
    child<PathEdit>(form, "fedtDatabase")->setText(dir.qpath() + "none.fdb");
    click(form, "btnDConnect");
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].title, QStringLiteral("Ошибка подключения"));
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
    QVERIFY(!boxes.shown[0].text.isEmpty());
    QVERIFY(!indicator->isVisible());
    QCOMPARE(enabledCommandButtons(form), kCommandButtons);

    // Once no command is running, the window closes.
    QVERIFY(form.close());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
