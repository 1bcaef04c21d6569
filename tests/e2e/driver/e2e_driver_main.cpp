// The tool's entry routine with a control socket for end-to-end tests. Everything the tool does is the shipped
// code; the socket only reads what the windows show and clicks what a user would click. Commands, one line
// per connection, answered by one line:
//   user            the main window's user field
//   open-accounts   opens the Accounts dialog (as its menu item does)
//   copy-url        chooses "Copy URL" in the dialog's Add menu, which starts an authorization (notices are
//                   answered OK)
//   rows            the dialog's rows as "name|userid" joined by ";", or "no-dialog"
//   erase <row>     selects the row and clicks Erase; confirmations are answered Yes
//   close-accounts  closes the dialog
//   icons           "main:<icon>;dialog:<icon>", each "tempril" when the window shows our icon, else "other"
//                   (or "none" without a dialog)
//   quit            closes the main window
#include "AccountListFormUnit.h"
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "TemprilMain.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>

namespace
{
TAccountListForm* OpenDialog(TGuidInputForm& form)
{
    return form.findChild<TAccountListForm*>(QStringLiteral("AccountListForm"));
}

QString Rows(TGuidInputForm& form)
{
    TAccountListForm* dialog = OpenDialog(form);
    if (!dialog)
        return QStringLiteral("no-dialog");
    auto* view = dialog->findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
    QStringList rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        rows << view->topLevelItem(i)->text(0) + QLatin1Char('|') + view->topLevelItem(i)->text(1);
    return QStringLiteral("rows:") + rows.join(QLatin1Char(';'));
}

QString Erase(TGuidInputForm& form, int row)
{
    TAccountListForm* dialog = OpenDialog(form);
    if (!dialog)
        return QStringLiteral("no-dialog");
    auto* view = dialog->findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
    if (row < 0 || row >= view->topLevelItemCount())
        return QStringLiteral("no-row");
    view->setCurrentItem(view->topLevelItem(row));
    dialog->findChild<QPushButton*>(QStringLiteral("ReleaseButton"))->click();
    return QStringLiteral("ok");
}

QString CopyUrl(TGuidInputForm& form)
{
    TAccountListForm* dialog = OpenDialog(form);
    if (!dialog)
        return QStringLiteral("no-dialog");
    dialog->findChild<QAction*>(QStringLiteral("pop_CopyAuthUrl"))->trigger();
    return QStringLiteral("ok");
}

QString IconOf(const QWidget* window)
{
    if (!window)
        return QStringLiteral("none");
    const QImage ours = QIcon(QStringLiteral(":/icons/tempril.svg")).pixmap(32).toImage();
    const bool same = !ours.isNull() && window->windowIcon().pixmap(32).toImage() == ours;
    return same ? QStringLiteral("tempril") : QStringLiteral("other");
}

QString Answer(TGuidInputForm& form, const QString& command)
{
    if (command == QStringLiteral("user"))
        return form.findChild<QLineEdit*>(QStringLiteral("UsernameEdit"))->text();
    if (command == QStringLiteral("open-accounts")) {
        QTimer::singleShot(0, &form, &TGuidInputForm::mn_SetupAccountsClick);
        return QStringLiteral("ok");
    }
    if (command == QStringLiteral("copy-url"))
        return CopyUrl(form);
    if (command == QStringLiteral("rows"))
        return Rows(form);
    if (command.startsWith(QStringLiteral("erase ")))
        return Erase(form, command.mid(6).toInt());
    if (command == QStringLiteral("close-accounts")) {
        if (TAccountListForm* dialog = OpenDialog(form))
            dialog->reject();
        return QStringLiteral("ok");
    }
    if (command == QStringLiteral("icons"))
        return QStringLiteral("main:") + IconOf(&form) + QStringLiteral(";dialog:") + IconOf(OpenDialog(form));
    if (command == QStringLiteral("quit")) {
        QTimer::singleShot(0, &form, &TGuidInputForm::close);
        return QStringLiteral("ok");
    }
    return QStringLiteral("unknown");
}

void Serve(TGuidInputForm& form, const QString& path)
{
    auto* server = new QLocalServer(&form);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server->listen(path))
        qFatal("control socket: %s", qPrintable(server->errorString()));
    QObject::connect(server, &QLocalServer::newConnection, &form, [&form, server] {
        QLocalSocket* socket = server->nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [&form, socket] {
            if (!socket->canReadLine())
                return;
            const QString command = QString::fromUtf8(socket->readLine()).trimmed();
            socket->write(Answer(form, command).toUtf8() + '\n');
            socket->disconnectFromServer();
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    });
}
} // namespace

int main(int argc, char** argv)
{
    SetMessageDlgHook([](const TMessageDlgRequest& request) {
        return request.DlgType == TMsgDlgType::mtConfirmation ? mrYes : mrOk;
    });
    const char* control = std::getenv("TEMPRIL_E2E_CONTROL");
    return TemprilMain(argc, argv, [control](TGuidInputForm& form) {
        if (control)
            Serve(form, QString::fromLocal8Bit(control));
    });
}
