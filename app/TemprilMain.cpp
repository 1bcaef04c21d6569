#include "TemprilMain.h"

#include "CommandLine.h"
#include "DeferredIconStyle.h"
#include "ExitDeadline.h"
#include "GuidInputFormUnit.h"
#include "KeyboardAccess.h"
#include "Ostrel64.CommonClass.h"
#include "WindowRoles.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace
{
const QString AppTitle = QStringLiteral("Tempril");
// How long the program may take to end once its main window has closed.
constexpr std::chrono::seconds TearDownTime{5};

// The application object's own copy of the arguments: the program path and the kept parameters, since the
// process's argument strings have been wiped.
struct TQtArguments
{
    explicit TQtArguments(const char* programPath)
    {
        Texts.emplace_back(programPath ? programPath : "tempril");
        for (const QString& parameter : CommandLineParameters())
            Texts.push_back(parameter.toLocal8Bit().toStdString());
        for (std::string& text : Texts)
            Pointers.push_back(text.data());
        Pointers.push_back(nullptr);
        Count = static_cast<int>(Texts.size());
    }
    std::vector<std::string> Texts;
    std::vector<char*> Pointers;
    int Count = 0;
};

} // namespace

QIcon TemprilWindowIcon()
{
    // Raw pixels (scripts/render-icons.sh): reading any encoded image would have Qt's image reader scan its format
    // plugins and start the decoder's library on the way to the first window.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QFile file(QStringLiteral(":/icons/tempril-%1.rgba").arg(size));
        const QByteArray pixels = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (pixels.size() != qsizetype{size} * size * 4)
            continue;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                           QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

namespace
{
int RunTool(const char* programPath, const std::function<void(TGuidInputForm&)>& windowShown)
{
    TQtArguments arguments(programPath);
    // Lives longer than everything below, so its bound covers their whole end.
    std::optional<TExitDeadline> deadline;
    QApplication app(arguments.Count, arguments.Pointers.data());
    // No display name: Qt would append it to every window title, and the titles are the captions alone.
    QApplication::setApplicationName(AppTitle);
    QApplication::setStyle(new TDeferredIconStyle(QApplication::style()->name()));
    // Every window without an icon of its own shows the application's.
    QApplication::setWindowIcon(TemprilWindowIcon());
    // A key held down would otherwise press the button under the focus again at each repeat, answer with its
    // default button any box that the first press brought up, unseen, close the window under a calendar or box
    // that the first press closed, and toggle a check box by its accelerator again and again.
    const THeldKeyFilter heldKeys;
    // Scripts that drive the tool (the demo) find its windows by role, since their titles follow the language file.
    const TWindowRoleFilter windowRoles;
    // Qt's text boxes would type the letter of an accelerator that no control answers.
    const TAltKeyTypingFilter altKeys;
    TGuidInputForm form;
    form.show();
    if (windowShown)
        windowShown(form);
    const int exitCode = QApplication::exec();
    // The window has closed, so the end below (freeing the windows, joining the account loader's threads) gets a
    // bounded time. A worker stuck in a call that nothing interrupts is left to the end of the process instead
    // of being joined for good: the process would stay, holding the single-instance lock, and every later start
    // would hand its parameters to it and end without a window.
    deadline.emplace(TearDownTime, exitCode,
                     "Tempril: background work did not end after the window closed; ending without it");
    return exitCode;
}
} // namespace

int TemprilMain(int argc, char** argv, const std::function<void(TGuidInputForm&)>& windowShown)
{
    ScrubCommandLine(argc, argv);
    TMutexCheck mutexCheck{QString()};
    if (mutexCheck.AlreadyExists()) {
        // Nothing else is set up: the parameters go to the running process and this one ends. Without an
        // Accounts dialog open the running tool listens to nobody and the parameters go unsaid; a dialog that is
        // open but cannot be reached loses a hand-back that the user must repeat, so that is said.
        if (!mutexCheck.PostParamDDE(AppTitle, AppTitle) && !mutexCheck.PostError().isEmpty()) {
            std::fprintf(stderr, "Tempril: the parameters could not be handed to the running Tempril: %s\n",
                         mutexCheck.PostError().toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    return RunTool(argc > 0 ? argv[0] : nullptr, windowShown);
}
