// The tool's entry routine with a control socket for end-to-end tests. Everything the tool does is the shipped
// code; the socket only reads what the windows show and clicks what a user would click. Commands, one line
// per connection, answered by one line:
//   user            the main window's user field
//   cursor          "wait" while the tool shows the hourglass (the stored accounts are loading), else "none"
//   open-accounts   opens the Accounts dialog (as its menu item does)
//   copy-url        chooses "Copy URL" in the dialog's Add menu, which starts an authorization (notices are
//                   answered OK)
//   rows            the dialog's rows as "name|userid" joined by ";", or "no-dialog"
//   times           the dialog's rows as "create|expiration" joined by ";", or "no-dialog"
//   erase <row>     selects the row and clicks Erase; confirmations are answered Yes
//   close-accounts  closes the dialog
//   open-setup      opens the Setup dialog through its menu item (F11)
//   close-setup     closes the Setup dialog: "ok", or "no-dialog" when none is shown
//   icons           "main:<icon>;dialog:<icon>", each "tempril" when the window shows our icon, else "other"
//                   (or "none" without a dialog)
//   show-box <text> shows a real information box with the text (not answered by itself)
//   close-box       closes the box
//   winid <window>  the native window id of "main", "accounts" or "box", or "none"
//   libraries-at-show
//                   of the libraries the start should leave for later (image format plugins, icon engines,
//                   libcrypto, libssl, libcurl, libthrift), those that were loaded when the main window had
//                   just been shown, as their file names joined by ";", or "none"
//   boxes           the boxes shown through the tool's box routine so far, each as "<kind>:<text>" with line
//                   breaks as "\n", joined by "|"
//   paste-open <text>
//                   puts the text on the clipboard and clicks Paste & Open
//   link-key <key>  presses the key (one character, after "alt+" for the key pressed with Alt) in the main window's
//                   link box, focused first, as the keyboard does, and answers the box's text
//   hold <fifo>     holds the UI thread from its next turn, as a long network call does, until the FIFO has had a
//                   writer and that writer has closed it
//   quit            closes the main window
#include "AccountListFormUnit.h"
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "SetupFormUnit.h"
#include "TemprilMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace
{
TAccountListForm* OpenDialog(TGuidInputForm& form)
{
    return form.findChild<TAccountListForm*>(QStringLiteral("AccountListForm"));
}

// The two columns of each row that the dialog shows, after the prefix.
QString Columns(TGuidInputForm& form, const QString& prefix, int first)
{
    TAccountListForm* dialog = OpenDialog(form);
    if (!dialog)
        return QStringLiteral("no-dialog");
    auto* view = dialog->findChild<QTreeWidget*>(QStringLiteral("AccountListView"));
    QStringList rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        rows << view->topLevelItem(i)->text(first) + QLatin1Char('|') + view->topLevelItem(i)->text(first + 1);
    return prefix + rows.join(QLatin1Char(';'));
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

QString CloseSetup()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* setup = qobject_cast<TSetupForm*>(window); setup && setup->isVisible()) {
            setup->reject();
            return QStringLiteral("ok");
        }
    }
    return QStringLiteral("no-dialog");
}

QString IconOf(const QWidget* window)
{
    if (!window)
        return QStringLiteral("none");
    const QImage ours = TemprilWindowIcon().pixmap(32).toImage();
    const bool same = !ours.isNull() && window->windowIcon().pixmap(32).toImage() == ours;
    return same ? QStringLiteral("tempril") : QStringLiteral("other");
}

// What the boxes command answers.
QStringList ShownBoxes;

QString BoxKind(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError:
        return QStringLiteral("error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("confirmation");
    default:
        return QStringLiteral("other");
    }
}

int AnswerQuestions(const TMessageDlgRequest& request)
{
    ShownBoxes << BoxKind(request.DlgType) + QLatin1Char(':') +
                      QString(request.Msg).replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    return request.DlgType == TMsgDlgType::mtConfirmation ? mrYes : mrOk;
}

QMessageBox* ShownBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// A real box, through the tool's own routine, that stays until close-box.
QString ShowBox(TGuidInputForm& form, const QString& text)
{
    QTimer::singleShot(0, &form, [text] {
        SetMessageDlgHook({});
        MessageDlgCenter(text, TMsgDlgType::mtInformation, mbOK);
        SetMessageDlgHook(AnswerQuestions);
    });
    return QStringLiteral("ok");
}

QString WindowId(TGuidInputForm& form, const QString& which)
{
    QWidget* window = nullptr;
    if (which == QStringLiteral("main"))
        window = &form;
    else if (which == QStringLiteral("accounts"))
        window = OpenDialog(form);
    else if (which == QStringLiteral("box"))
        window = ShownBox();
    return window && window->isVisible() ? QString::number(window->winId()) : QStringLiteral("none");
}

// The press and release go through the application, as the keyboard's do, so that its event filters see them
// before the box.
QString PressInLinkBox(TGuidInputForm& form, QString key)
{
    const bool alt = key.startsWith(QStringLiteral("alt+"));
    if (alt)
        key.remove(0, 4);
    if (key.size() != 1)
        return QStringLiteral("bad-key");
    auto* box = form.findChild<QLineEdit*>(QStringLiteral("GuidEdit"));
    box->setFocus();
    // A letter's key code is its capital.
    const int code = key.front().toUpper().unicode();
    const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, modifiers, key);
        QApplication::sendEvent(form.focusWidget(), &event);
    }
    return box->text();
}

// Opening the FIFO for reading waits for a writer, and reading it waits until that writer closes it.
QString Hold(TGuidInputForm& form, const QString& fifo)
{
    QTimer::singleShot(0, &form, [path = QFile::encodeName(fifo)] {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            qFatal("hold: cannot open %s", path.constData());
        for (char byte = 0;;) {
            const ssize_t count = ::read(fd, &byte, 1);
            if (count == 0 || (count < 0 && errno != EINTR))
                break;
        }
        ::close(fd);
    });
    return QStringLiteral("ok");
}

// What the libraries-at-show command answers, taken when the main window has just been shown.
QString LibrariesAtShow;

QString LoadedDeferrableLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        const QString name = QFileInfo(path).fileName();
        const bool deferrable =
            path.contains(QStringLiteral("/imageformats/")) || path.contains(QStringLiteral("/iconengines/")) ||
            name.startsWith(QStringLiteral("libcrypto.")) || name.startsWith(QStringLiteral("libssl.")) ||
            name.startsWith(QStringLiteral("libcurl")) || name.startsWith(QStringLiteral("libthrift"));
        if (line.contains('/') && deferrable && !found.contains(name))
            found << name;
    }
    return found.isEmpty() ? QStringLiteral("none") : found.join(QLatin1Char(';'));
}

QString Answer(TGuidInputForm& form, const QString& command)
{
    if (command == QStringLiteral("libraries-at-show"))
        return LibrariesAtShow;
    if (command.startsWith(QStringLiteral("show-box ")))
        return ShowBox(form, command.mid(9));
    if (command == QStringLiteral("close-box")) {
        if (QMessageBox* box = ShownBox())
            box->reject();
        return QStringLiteral("ok");
    }
    if (command.startsWith(QStringLiteral("winid ")))
        return WindowId(form, command.mid(6));
    if (command == QStringLiteral("user"))
        return form.findChild<QLineEdit*>(QStringLiteral("UsernameEdit"))->text();
    if (command == QStringLiteral("cursor")) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("wait") : QStringLiteral("none");
    }
    if (command == QStringLiteral("open-accounts")) {
        QTimer::singleShot(0, &form, &TGuidInputForm::mn_SetupAccountsClick);
        return QStringLiteral("ok");
    }
    if (command == QStringLiteral("copy-url"))
        return CopyUrl(form);
    if (command == QStringLiteral("rows"))
        return Columns(form, QStringLiteral("rows:"), 0);
    if (command == QStringLiteral("times"))
        return Columns(form, QStringLiteral("times:"), 2);
    if (command.startsWith(QStringLiteral("erase ")))
        return Erase(form, command.mid(6).toInt());
    if (command == QStringLiteral("close-accounts")) {
        if (TAccountListForm* dialog = OpenDialog(form))
            dialog->reject();
        return QStringLiteral("ok");
    }
    if (command == QStringLiteral("open-setup")) {
        QTimer::singleShot(0, form.findChild<QAction*>(QStringLiteral("mn_Setup")), &QAction::trigger);
        return QStringLiteral("ok");
    }
    if (command == QStringLiteral("close-setup"))
        return CloseSetup();
    if (command == QStringLiteral("icons"))
        return QStringLiteral("main:") + IconOf(&form) + QStringLiteral(";dialog:") + IconOf(OpenDialog(form));
    if (command == QStringLiteral("boxes"))
        return ShownBoxes.join(QLatin1Char('|'));
    if (command.startsWith(QStringLiteral("paste-open "))) {
        QGuiApplication::clipboard()->setText(command.mid(11));
        QTimer::singleShot(0, form.findChild<QPushButton*>(QStringLiteral("PasteOpenButton")), &QPushButton::click);
        return QStringLiteral("ok");
    }
    if (command.startsWith(QStringLiteral("link-key ")))
        return PressInLinkBox(form, command.mid(9));
    if (command.startsWith(QStringLiteral("hold ")))
        return Hold(form, command.mid(5));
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
            // Out before a command such as hold can keep the event loop from writing it.
            socket->flush();
            socket->disconnectFromServer();
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    });
}
} // namespace

int main(int argc, char** argv)
{
    SetMessageDlgHook(AnswerQuestions);
    const char* control = std::getenv("TEMPRIL_E2E_CONTROL");
    return TemprilMain(argc, argv, [control](TGuidInputForm& form) {
        LibrariesAtShow = LoadedDeferrableLibraries();
        if (control)
            Serve(form, QString::fromLocal8Bit(control));
    });
}
