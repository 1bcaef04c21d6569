#include "TemprilMain.h"

#include "CommandLine.h"
#include "GuidInputFormUnit.h"
#include "Ostrel64.CommonClass.h"

#include <QApplication>
#include <QIcon>

#include <string>
#include <vector>

namespace
{
const QString AppTitle = QStringLiteral("Tempril");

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
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/tempril-%1.png").arg(size), QSize(size, size));
    return icon;
}

namespace
{
int RunTool(const char* programPath, const std::function<void(TGuidInputForm&)>& windowShown)
{
    TQtArguments arguments(programPath);
    QApplication app(arguments.Count, arguments.Pointers.data());
    // No display name: Qt would append it to every window title, and the titles are the captions alone.
    QApplication::setApplicationName(AppTitle);
    // Every window without an icon of its own shows the application's.
    QApplication::setWindowIcon(TemprilWindowIcon());
    TGuidInputForm form;
    form.show();
    if (windowShown)
        windowShown(form);
    return QApplication::exec();
}
} // namespace

int TemprilMain(int argc, char** argv, const std::function<void(TGuidInputForm&)>& windowShown)
{
    ScrubCommandLine(argc, argv);
    TMutexCheck mutexCheck{QString()};
    if (mutexCheck.AlreadyExists()) {
        // Nothing else is set up: the parameters go to the running process and this one ends.
        mutexCheck.PostParamDDE(AppTitle, AppTitle);
        return 0;
    }
    return RunTool(argc > 0 ? argv[0] : nullptr, windowShown);
}
