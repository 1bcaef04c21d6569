// Renders the README's pictures offscreen: the main window, and the timestamp window of a demo note with its
// date and time candidates, opened on the fake note service.
#include "DemoData.h"
#include "EvernoteFinder.h"
#include "FakeNoteService.h"
#include "FakeTls.h"
#include "GuidInputFormUnit.h"
#include "SetTimestampFormUnit.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
bool Save(QWidget& window, const QString& path)
{
    QApplication::processEvents();
    if (window.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The first demo note's window, as the main window opens it for a pasted link.
bool SaveTimestampWindow(const QString& path)
{
    FakeNoteService service;
    service.Start();
    // The connection reaches the service by a host name through the service acting as proxy, since the user
    // store is addressed without a port.
    ::setenv("http_proxy", service.ProxyUrl().c_str(), 1);
    const DemoData::Seeded seeded = DemoData::Seed(service);
    auto finder = std::make_shared<TEvernoteFinder>(
        QString::fromStdString(seeded.Token),
        QStringLiteral("http://%1/shard/s1/notestore").arg(QLatin1String(FakeTls::ServiceHost)));
    const QString guid = QString::fromStdString(seeded.NoteGuids.front());
    if (!finder->AuthToken()) {
        std::fprintf(stderr, "cannot connect to the fake service: %s\n", qPrintable(finder->LastError()));
        return false;
    }
    OpenNoteTimestampWindow(finder, guid);
    TSetTimestampForm* window = FindOpenTimestampWindow(finder.get(), guid);
    if (!window) {
        std::fprintf(stderr, "the demo note did not open\n");
        return false;
    }
    const bool saved = Save(*window, path);
    delete window;
    return saved;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    // A throwaway profile, so that the pictures never show a real account; the demo notes' own zone.
    QTemporaryDir home;
    ::setenv("XDG_DATA_HOME", QFile::encodeName(home.path()).constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TGuidInputForm form;
    form.show();
    if (!Save(form, folder + QStringLiteral("/main-window.png")))
        return 1;
    return SaveTimestampWindow(folder + QStringLiteral("/timestamp-window.png")) ? 0 : 1;
}
