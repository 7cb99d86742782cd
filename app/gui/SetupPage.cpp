// The Setup page: connection parameters, directories, region filter and the
// export buttons.
#include "app/Commands.h"
#include "app/gui/DialectSpinBox.h"
#include "app/gui/PathEdit.h"
#include "app/gui/TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenka {

namespace {

// Makes a caption whose mnemonic moves focus to the buddy widget.
QLabel* fieldLabel(const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// The object name set here is the string given, so widgets can be found by the same name as their
// member.
QLineEdit* lineEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Builds a combo box whose items are only suggestions: currentText returns whatever the user
// typed, even a value that is not in the list.
QComboBox* editableCombo(const char* name, const QStringList& items) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Typed text is taken as it stands; it never becomes a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

// Two glyphs as different in width as 'i' and 'W' advance equally only in a monospaced font.
bool sameAdvances(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) ==
           metrics.horizontalAdvance(QLatin1Char('W'));
}

// The platform's fixed-pitch font, or the generic monospace family where the
// platform names none. Judged by the glyphs' advances: some monospaced fonts
// do not declare themselves fixed-pitch.
QFont fixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Only the family and hints change; the size and weight of the system font are kept.
    if (!sameAdvances(font)) {
        font.setFamily(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

// The list is built once, on first use, and shared by every later call.
const QStringList& characterSets() {
    static const QStringList sets = {"None",     "ASCII",   "BIG_5",     "CYRL",      "DOS437",
                                     "DOS850",   "DOS852",  "DOS857",    "DOS860",    "DOS861",
                                     "DOS863",   "DOS865",  "EUCJ_0208", "GB_2312",   "ISO8859_1",
                                     "KSC_5601", "NEXT",    "OCTETS",    "SJIS_0208", "UNICODE_FSS",
                                     "WIN1250",  "WIN1251", "WIN1252",   "WIN1253",   "WIN1254"};
    return sets;
}

} // namespace

// Creates the connection widgets, stores each one in its member and lays them out on a
// seven-column grid. The members must exist before applyBoxes and boxes touch them.
QGroupBox* TForm1::buildConnectionGroup() {
    auto* group = new QGroupBox(QStringLiteral("Параметры подключения к БД Firebird"));
    group->setObjectName(QStringLiteral("GroupBox1"));

    edtServerName = lineEdit("edtServerName");
    chkRemote = new QCheckBox(QStringLiteral("Remote"));
    chkRemote->setObjectName(QStringLiteral("chkRemote"));
    connect(chkRemote, &QCheckBox::toggled, this, &TForm1::chkRemoteClick);

    // The filter string holds two entries in the ";;" form, and there is no default suffix.
    fedtDatabase = new PathEdit(PathEdit::Kind::File,
                                QStringLiteral("Interbase files (*.gdb);;All Files (*.*)"), {});
    fedtDatabase->setObjectName(QStringLiteral("fedtDatabase"));

    edtDUserName = lineEdit("edtDUserName");
    edtDPassword = lineEdit("edtDPassword");
    edtDPassword->setEchoMode(QLineEdit::Password);
    // The password edit uses the fixed-pitch font, so every mask character has the same width.
    edtDPassword->setFont(fixedPitchFont());
    edtDPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    edtDRole = lineEdit("edtDRole");

    // The character set is free text: a name that is not in the list is still kept and read back
    // through currentText.
    lbxDCharSet = editableCombo("lbxDCharSet", characterSets());
    cbxPageSize = editableCombo("cbxPageSize", {"1024", "2048", "4096", "8192"});
    upDDialect = new DialectSpinBox;
    upDDialect->setObjectName(QStringLiteral("upDDialect"));
    // The range allows dialects 1 to 3, and 3 is selected until applyBoxes sets the stored value.
    upDDialect->setRange(1, 3);
    upDDialect->setValue(3);

    auto* grid = new QGridLayout(group);
    grid->addWidget(fieldLabel(QStringLiteral("Server Name"), edtServerName), 0, 0);
    // The server name spans columns 1 to 3, so the Remote box sits in the same columns as the Role
    // field below it.
    grid->addWidget(edtServerName, 0, 1, 1, 3);
    grid->addWidget(chkRemote, 0, 4, 1, 2);
    grid->addWidget(fieldLabel(QStringLiteral("File Name"), fedtDatabase), 1, 0);
    grid->addWidget(fedtDatabase, 1, 1, 1, 5);
    // commandButton stores the button under Button::DConnect, so that setButtonEnabled and the
    // command lock can reach it. The empty hint means the button gets no tooltip.
    grid->addWidget(commandButton(Button::DConnect, "btnDConnect", QStringLiteral("Check"), {},
                                  btnDConnectClick),
                    1, 6);
    grid->addWidget(fieldLabel(QStringLiteral("User"), edtDUserName), 2, 0);
    grid->addWidget(edtDUserName, 2, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Password"), edtDPassword), 2, 2);
    grid->addWidget(edtDPassword, 2, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Role"), edtDRole), 2, 4);
    grid->addWidget(edtDRole, 2, 5);
    grid->addWidget(fieldLabel(QStringLiteral("Char. Set"), lbxDCharSet), 3, 0);
    grid->addWidget(lbxDCharSet, 3, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Page Size"), cbxPageSize), 3, 2);
    grid->addWidget(cbxPageSize, 3, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Dialect"), upDDialect), 3, 4);
    grid->addWidget(upDDialect, 3, 5);
    grid->addWidget(commandButton(Button::CreateIBDatabase, "btnCreateIBDatabase",
                                  QStringLiteral("Create"), QStringLiteral("Create Database"),
                                  btnCreateIBDatabaseClick),
                    3, 6);
    // Only the columns holding edits (1, 3 and 5) stretch, so the labels and the buttons in column
    // 6 keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return group;
}

// Builds the whole Setup page: the connection group, the two directory pickers, the region filter
// and a row of export buttons. The page is returned without a parent, and the tab widget takes it
// over.
QWidget* TForm1::buildSetupPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSetup"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildConnectionGroup());

    // Directory pickers take no filter or suffix, because browse uses those only in file mode.
    dedtDBPath = new PathEdit(PathEdit::Kind::Directory, {}, {});
    dedtDBPath->setObjectName(QStringLiteral("dedtDBPath"));
    dedtExtPath = new PathEdit(PathEdit::Kind::Directory, {}, {});
    dedtExtPath->setObjectName(QStringLiteral("dedtExtPath"));
    auto* dirs = new QGridLayout;
    dirs->addWidget(fieldLabel(QStringLiteral("Каталог с DBF файлами"), dedtDBPath), 0, 0);
    dirs->addWidget(dedtDBPath, 1, 0);
    // The labels go in row 0 and the pickers in row 1, which puts each caption above its own
    // picker.
    dirs->addWidget(fieldLabel(QStringLiteral("Каталог для выгрузки таблиц"), dedtExtPath), 0, 1);
    dirs->addWidget(dedtExtPath, 1, 1);
    layout->addLayout(dirs);

    chkRegion = new QCheckBox(QStringLiteral("Только регион"));
    chkRegion->setObjectName(QStringLiteral("chkRegion"));
    connect(chkRegion, &QCheckBox::toggled, this, &TForm1::chkRegionClick);
    edtRegion = lineEdit("edtRegion");
    // The edit stays narrow, since a region code is only a few characters long.
    edtRegion->setMaximumWidth(60);
    auto* region = new QHBoxLayout;
    region->addWidget(chkRegion);
    region->addWidget(edtRegion);
    region->addStretch(1);
    layout->addLayout(region);

    auto* exports = new QHBoxLayout;
    // Each export button is registered under its Button id and runs its handler through
    // runHandler.
    exports->addWidget(commandButton(Button::CopyText, "btnCopyText",
                                     QStringLiteral("Выгрузка из DBF"), {}, btnCopyTextClick));
    exports->addWidget(
        commandButton(Button::NameList, "btnNameList", QStringLiteral("Список наим. и слов"),
                      QStringLiteral("Создать списки наименований и слов"), btnNameListClick));
    exports->addWidget(
        commandButton(Button::WordList, "btnWordList", QStringLiteral("Список сокр. слов"),
                      QStringLiteral("Создать список слов из сокращений"), btnWordListClick));
    exports->addStretch(1);
    layout->addLayout(exports);
    // The trailing stretch keeps the widgets at the top of the page when the window grows taller.
    layout->addStretch(1);
    return page;
}

} // namespace tolvenka
