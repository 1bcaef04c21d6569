#include "SetTimestampFormUnit.h"

#include <QApplication>
#include <QList>
#include <QPointer>

#include "ApplicationObject.h"
#include "FormatSettings.h"
#include "StringRoutines.h"

namespace
{
// Every timestamp window, oldest first. The windows belong to the application: none has a parent, each is
// deleted when it closes, and those still open are deleted when the application quits.
QList<QPointer<TSetTimestampForm>>& Windows()
{
    static QList<QPointer<TSetTimestampForm>> windows;
    return windows;
}

void DeleteAllWindows()
{
    const QList<QPointer<TSetTimestampForm>> windows = std::exchange(Windows(), {});
    for (const QPointer<TSetTimestampForm>& window : windows)
        delete window.data();
}

// Has the windows still open deleted when the application quits: once for each application object, since a
// connection to a free function cannot be made unique.
void DeleteAllWindowsAtQuit()
{
    static QPointer<QCoreApplication> connectedTo;
    QCoreApplication* application = QCoreApplication::instance();
    if (connectedTo == application)
        return;
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, &DeleteAllWindows);
    connectedTo = application;
}

void Register(TSetTimestampForm* form)
{
    DeleteAllWindowsAtQuit();
    QList<QPointer<TSetTimestampForm>>& windows = Windows();
    windows.removeAll(nullptr);
    windows.append(form);
}

void CenterOnMainForm(QWidget* form)
{
    const QWidget* main = ApplicationMainForm();
    if (!main || !main->isVisible())
        return;
    QRect placement = form->geometry();
    placement.moveCenter(main->geometry().center());
    form->setGeometry(placement);
}
} // namespace

void OpenNoteTimestampWindow(const std::shared_ptr<TEvernoteFinder>& finder, const QString& guid)
{
    if (!finder || !IsNotEmptyString(guid, false))
        return;
    auto* form = new TSetTimestampForm(finder, guid);
    // Each window gets a name of its own; the language file still knows it by its design name.
    form->setObjectName(QStringLiteral("SetTimestampForm") +
                        FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), Now()));
    Register(form);
    CenterOnMainForm(form);
    form->show();
    if (!form->LoadNote())
        delete form;
}

TSetTimestampForm* FindOpenTimestampWindow(const TEvernoteFinder* finder, const QString& noteGuid)
{
    const QList<QPointer<TSetTimestampForm>>& windows = Windows();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        TSetTimestampForm* form = window->data();
        if (form && form->isVisible() && form->EvernoteFinder() == finder && form->NoteGuid() == noteGuid)
            return form;
    }
    return nullptr;
}
