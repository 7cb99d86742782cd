// The Execute page: the script box, the statement list, the text area that
// is both log and statement editor, and the loading buttons.
#include "app/Commands.h"
#include "app/gui/PathEdit.h"
#include "app/gui/TForm1.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenka {

// Builds the page top to bottom: a script row, the statement list beside Memo1, and two rows of
// command buttons. The layouts set on the page and its frames take Qt ownership of every widget
// made here.
QWidget* TForm1::buildExecutePage() {
    auto* page = new QWidget;
    // Object names let the widgets be found by name with findChild.
    page->setObjectName(QStringLiteral("tsExecute"));
    auto* layout = new QVBoxLayout(page);

    auto* panel2 = new QFrame;
    panel2->setObjectName(QStringLiteral("Panel2"));
    fedtSQLfile =
        new PathEdit(PathEdit::Kind::File,
                     QStringLiteral("SQL scripts (*.sql);;INI files (*.ini);;All files (*.*)"),
                     QStringLiteral("ini"));
    fedtSQLfile->setObjectName(QStringLiteral("fedtSQLfile"));
    auto* scriptLabel = new QLabel(QStringLiteral("Select SQL Script"));
    // setBuddy links the label to the path box; this caption has no '&' mnemonic to move focus
    // with.
    scriptLabel->setBuddy(fedtSQLfile);
    auto* top = new QGridLayout(panel2);
    // Zero margins let the frame's contents line up with the rest of the page.
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(scriptLabel, 0, 0);
    top->addWidget(fedtSQLfile, 1, 0);
    top->addWidget(commandButton(Button::LoadSQL, "btnLoadSQL", QStringLiteral("Загрузить SQL"), {},
                                 btnLoadSQLClick),
                   1, 1);
    top->addWidget(commandButton(Button::AddUser, "btnAddUser", QStringLiteral("Пользователь"),
                                 QStringLiteral("Добавить пользователя в БД"), btnAddUserClick),
                   1, 2);
    // Only the path column stretches, so the two buttons keep their size when the window widens.
    top->setColumnStretch(0, 1);
    layout->addWidget(panel2);

    chkListSQL = new QListWidget;
    chkListSQL->setObjectName(QStringLiteral("chkListSQL"));
    // The fixed width stops the list from taking space from Memo1 when the window is resized.
    chkListSQL->setFixedWidth(190);
    // A mouse click runs chkListSQLClick through runHandler. A change of current row, whether from
    // the keyboard or from code, goes straight to chkListSQLRowChanged without it.
    connect(chkListSQL, &QListWidget::itemClicked, this, [this] { runHandler(chkListSQLClick); });
    connect(chkListSQL, &QListWidget::currentRowChanged, this, &TForm1::chkListSQLRowChanged);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // No wrapping and both scroll bars always shown keep each log or statement line on one row.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* middle = new QHBoxLayout;
    middle->addWidget(chkListSQL);
    // Stretch 1 gives Memo1 all the extra width, and the outer stretch 1 gives this middle row all
    // the extra height.
    middle->addWidget(Memo1, 1);
    layout->addLayout(middle, 1);

    auto* panel3 = new QFrame;
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* grid = new QGridLayout(panel3);
    grid->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds the statement execution buttons and statistics; row 1 holds data loading and
    // word-list commands. Each row has five columns.
    grid->addWidget(commandButton(Button::ExecuteAll, "btnExecuteAll",
                                  QStringLiteral("Execute All"),
                                  QStringLiteral("Выполнить все операторы"), btnExecuteAllClick),
                    0, 0);
    grid->addWidget(commandButton(Button::ExecSQL1, "btnExecSQL1", QStringLiteral("Exec 1"), {},
                                  btnExecSQL1Click),
                    0, 1);
    grid->addWidget(commandButton(Button::ExecSelected, "btnExecSelected",
                                  QStringLiteral("Exec All Checked"), {}, btnExecSelectedClick),
                    0, 2);
    grid->addWidget(commandButton(Button::ExecMemo, "btnExecMemo", QStringLiteral("Exec Memo"),
                                  QStringLiteral("Выполнить оператор из правого окна"),
                                  btnExecMemoClick),
                    0, 3);
    grid->addWidget(
        commandButton(Button::Info, "btnInfo", QStringLiteral("Статистика"), {}, btnInfoClick), 0,
        4);
    grid->addWidget(commandButton(Button::LoadData, "btnLoadData",
                                  QStringLiteral("Загрузить данные"),
                                  QStringLiteral("Загрузить в БД данные из текстовых файлов"),
                                  btnLoadDataClick),
                    1, 0);
    grid->addWidget(
        commandButton(Button::UpdateData, "btnUpdateData", QStringLiteral("Обновить данные"),
                      QStringLiteral("Обновить загруженные данные и исправить нек. ошибки"),
                      btnUpdateDataClick),
        1, 1);
    grid->addWidget(commandButton(Button::CreateWList, "btnCreateWList",
                                  QStringLiteral("Список слов в именах"),
                                  QStringLiteral("Обработать перекрестный список слов с именами "
                                                 "для таблицы CLWORDS и WLIST"),
                                  btnCreateWListClick),
                    1, 2);
    grid->addWidget(commandButton(Button::CreateSList, "btnCreateSList",
                                  QStringLiteral("Список сокр."),
                                  QStringLiteral("Добавить данные слов сокращений в таблицу SLIST"),
                                  btnCreateSListClick),
                    1, 3);
    grid->addWidget(commandButton(Button::OKATO, "btnOKATO", QStringLiteral("Коды ОКАТО"),
                                  QStringLiteral("Загрузить в БД данные о кодах ОКАТО "),
                                  btnOKATOClick),
                    1, 4);
    layout->addWidget(panel3);
    // The page is returned without a parent, so whoever adds it to a widget takes ownership.
    return page;
}

} // namespace tolvenka
