// The HTML export of a note with 20 attachments of 1 MB each, beside writing the same bytes as plain files:
// the export's own work (MD5 of each attachment, the page's rewriting, the info file) on top of the disk.
// Each iteration writes into a fresh folder, as a first export does; the export over an earlier one
// (every file replaced atomically) and the whole SaveHtml with its fetch over loopback are measured too.
// Plain writes end in the page cache, while the info file is replaced atomically and waits for the disk once;
// its share is measured on its own, and the floor is measured once more with that one durable write added.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "AtomicFile.h"
#include "EvernoteFinder.h"
#include "EvernoteItem.h"
#include "FakeData.h"
#include "FakeNoteService.h"
#include "FakeTls.h"
#include "IniFile.h"
#include "NoteHtmlExport.h"

namespace
{
constexpr int AttachmentCount = 20;
constexpr int AttachmentBytes = 1024 * 1024;

std::string RandomBytes(int count, int seed)
{
    std::string bytes(static_cast<std::size_t>(count), '\0');
    QRandomGenerator generator(static_cast<quint32>(seed));
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / sizeof(quint32));
    return bytes;
}

evernote::edam::Note BenchNote()
{
    evernote::edam::Note note = FakeData::Note("bench-export-note", 0);
    std::string content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><en-note>";
    for (int i = 0; i < AttachmentCount; ++i) {
        evernote::edam::Resource resource;
        evernote::edam::Data data;
        data.__set_body(RandomBytes(AttachmentBytes, i));
        data.__set_size(static_cast<std::int32_t>(data.body.size()));
        resource.__set_data(data);
        resource.__set_mime("image/jpeg");
        evernote::edam::ResourceAttributes attributes;
        attributes.__set_fileName("photo" + std::to_string(i) + ".jpg");
        resource.__set_attributes(attributes);
        note.resources.push_back(resource);
        // The tags name their attachments by MD5, as the service's do, so the page's rewriting finds them.
        const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(data.body), QCryptographicHash::Md5);
        content += "<div><en-media type=\"image/jpeg\" hash=\"" + md5.toHex().toStdString() + "\"/></div>";
    }
    note.__set_content(content + "</en-note>");
    return note;
}

const evernote::edam::Note& Note()
{
    static const evernote::edam::Note note = BenchNote();
    return note;
}

std::int64_t TotalBytes()
{
    std::int64_t total = static_cast<std::int64_t>(Note().content.size());
    for (const auto& resource : Note().resources) {
        total += static_cast<std::int64_t>(resource.data.body.size());
    }
    return total;
}

// A fresh, empty folder per iteration, made and removed outside the timing.
class FreshFolders
{
public:
    // The note is made before the first timing.
    FreshFolders() { Note(); }

    QString Next(benchmark::State& state)
    {
        state.PauseTiming();
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path());
        state.ResumeTiming();
        return FRoot.path();
    }

private:
    QTemporaryDir FRoot;
};

void ExportIntoAFreshFolder(benchmark::State& state)
{
    FreshFolders folders;
    for (auto _ : state) {
        const TNoteHtmlExport exporter(folders.Next(state));
        benchmark::DoNotOptimize(exporter.Write(Note(), QString()));
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void ExportOverAnEarlierExport(benchmark::State& state)
{
    QTemporaryDir folder;
    const TNoteHtmlExport exporter(folder.path());
    // Also makes the note before the timing.
    exporter.Write(Note(), QString());
    for (auto _ : state) {
        benchmark::DoNotOptimize(exporter.Write(Note(), QString()));
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        std::abort();
    }
}

void PlainWrites(const QString& folder)
{
    WriteFile(folder + QStringLiteral("/content.xml"), Note().content);
    for (int i = 0; i < AttachmentCount; ++i) {
        WriteFile(folder + QStringLiteral("/photo%1.jpg").arg(i), Note().resources[i].data.body);
    }
    WriteFile(folder + QStringLiteral("/content.html"), Note().content);
}

// The floor: the same bytes (content, attachments, a page of the content's size) as new files.
void PlainFileWrites(benchmark::State& state)
{
    FreshFolders folders;
    for (auto _ : state) {
        PlainWrites(folders.Next(state));
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// The floor like for like: the export's one durable write, a small file replaced atomically, comes on top.
void PlainFileWritesAndOneDurableFile(benchmark::State& state)
{
    FreshFolders folders;
    for (auto _ : state) {
        const QString folder = folders.Next(state);
        PlainWrites(folder);
        if (!WriteFileAtomically(folder + QStringLiteral("/.note.info"), QByteArray(120, 'x'))) {
            std::abort();
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// The part of the export that the INI writer does: four keys in one atomic rewrite of the info file, which
// waits for the disk.
void InfoFileOfFourKeys(benchmark::State& state)
{
    FreshFolders folders;
    for (auto _ : state) {
        TIniFile info(folders.Next(state) + QStringLiteral("/.note.info"));
        QList<std::pair<QString, QString>> values;
        for (const char* key : {"CreateTime", "UpdateTime", "ContentLength", "UpdateSequenceNum"}) {
            values.append({QLatin1String(key), QStringLiteral("12345")});
        }
        info.WriteStrings(QStringLiteral("Note"), values);
    }
}

// The whole SaveHtml: the fetch of the note with its attachments from the fake service over loopback, then
// the export.
void SaveHtmlWithItsFetch(benchmark::State& state)
{
    FakeNoteService service;
    const FakeData::Seeded seeded = FakeData::Seed(service);
    service.AddNote(seeded.UserId, Note());
    service.Start();
    ::setenv("http_proxy", service.ProxyUrl().c_str(), 1);
    auto finder = std::make_shared<TEvernoteFinder>(QString::fromStdString(seeded.Token),
                                                    QStringLiteral("http://") + QLatin1String(FakeTls::ServiceHost) +
                                                        QStringLiteral("/shard/s1/notestore"));
    if (!finder->AuthToken()) {
        state.SkipWithError("cannot connect to the fake service");
        return;
    }
    evernote::edam::NoteMetadata metadata;
    metadata.guid = Note().guid;
    metadata.__set_updateSequenceNum(Note().updateSequenceNum);
    TEvernoteItem item(finder, metadata);
    FreshFolders folders;
    for (auto _ : state) {
        benchmark::DoNotOptimize(item.SaveHtml(folders.Next(state), QString()));
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    ::unsetenv("http_proxy");
}
} // namespace

BENCHMARK(PlainFileWrites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainFileWritesAndOneDurableFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExportIntoAFreshFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InfoFileOfFourKeys)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExportOverAnEarlierExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveHtmlWithItsFetch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
