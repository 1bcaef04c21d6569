// A note of 50 attachments, each with a recognition text of about 100 KB in the service's markup, dates and
// times sprinkled through it. BM_CollectAndFill is what a window does with it while loading; BM_BareSearch
// is the floor: the same patterns searched over the same texts with PCRE2 directly, nothing else.
//
// BM_HugeText_* take a note whose one attachment carries 100 MB of recognition text made of one date or one
// short time repeated, a reply a hostile service may send: the load must stay near the bare search in time
// and within twice the reply in memory (the counters peakMB and growthMB, the process's peak resident size
// and its growth during one load, measured from the kernel's high-water mark reset before each load).
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "DateTimeRecognition.h"
#include "NoteRecognition.h"
#include "RecognitionLists.h"

namespace
{
constexpr int ResourceCount = 50;
constexpr std::size_t TextSize = 100 * 1024;

std::string RecognitionText(std::mt19937& random)
{
    std::uniform_int_distribution<int> pick(0, 99);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><recoIndex docType=\"picture\" objType=\"image\">";
    while (text.size() < TextSize) {
        const int kind = pick(random);
        std::string word = "word" + std::to_string(pick(random));
        if (kind < 3)
            word = "2021/0" + std::to_string(1 + kind * 3) + "/" + std::to_string(10 + pick(random) % 19);
        else if (kind < 5)
            word = "2020年12月" + std::to_string(10 + pick(random) % 19) + "日";
        else if (kind < 8)
            word = std::to_string(pick(random) % 24) + ":" + std::to_string(10 + pick(random) % 50) + ":0" +
                   std::to_string(kind);
        text += "<item x=\"" + std::to_string(pick(random) * 7) + "\" y=\"" + std::to_string(pick(random) * 9) +
                "\" w=\"" + std::to_string(pick(random)) + "\" h=\"31\"><t w=\"" + std::to_string(pick(random)) +
                "\">" + word + "</t></item>";
    }
    return text + "</recoIndex>";
}

const evernote::edam::Note& BenchNote()
{
    static const evernote::edam::Note note = [] {
        std::mt19937 random(20210416);
        evernote::edam::Note made;
        for (int i = 0; i < ResourceCount; ++i) {
            evernote::edam::Resource resource;
            resource.attributes.__set_fileName("scan 2021-04-" + std::to_string(10 + i % 19) + " 10:2" +
                                               std::to_string(i % 10) + ".jpg");
            resource.attributes.__set_timestamp(1618537372000LL + i * 60000LL);
            resource.__isset.attributes = true;
            evernote::edam::Data data;
            data.__set_body(RecognitionText(random));
            resource.__set_recognition(data);
            made.resources.push_back(resource);
        }
        made.__isset.resources = true;
        return made;
    }();
    return note;
}

void BM_CollectAndFill(benchmark::State& state)
{
    const evernote::edam::Note& note = BenchNote();
    QTreeWidget dates;
    QTreeWidget times;
    dates.setColumnCount(3);
    times.setColumnCount(3);
    std::size_t candidates = 0;
    for (auto _ : state) {
        TDateTimeRecList list;
        // No pattern files: the built-in patterns.
        CollectRecognitionCandidates(
            note, [] { return TRecognitionPatterns::Load(QString(), QString()); }, list);
        FillRecognitionList(&dates, list, true, false);
        FillRecognitionList(&times, list, false, false);
        candidates = list.size();
        benchmark::DoNotOptimize(dates.topLevelItemCount());
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["dateRows"] = dates.topLevelItemCount();
    state.counters["timeRows"] = times.topLevelItemCount();
}

void BM_CollectOnly(benchmark::State& state)
{
    for (auto _ : state) {
        TDateTimeRecList list;
        CollectRecognitionCandidates(
            BenchNote(), [] { return TRecognitionPatterns::Load(QString(), QString()); }, list);
        benchmark::DoNotOptimize(list.size());
    }
}

void BM_FillOnly(benchmark::State& state)
{
    TDateTimeRecList list;
    CollectRecognitionCandidates(
        BenchNote(), [] { return TRecognitionPatterns::Load(QString(), QString()); }, list);
    QTreeWidget dates;
    QTreeWidget times;
    dates.setColumnCount(3);
    times.setColumnCount(3);
    for (auto _ : state) {
        FillRecognitionList(&dates, list, true, false);
        FillRecognitionList(&times, list, false, false);
    }
}

constexpr std::size_t HugeTextSize = 100 * 1000 * 1000;

// The note of one attachment whose recognition text repeats one short piece (0: a date, 1: a short time).
const evernote::edam::Note& HugeNote(int kind)
{
    static evernote::edam::Note notes[2];
    evernote::edam::Note& note = notes[kind];
    if (note.__isset.resources)
        return note;
    const std::string piece = kind == 0 ? "2021/04/16 " : "1:23 ";
    std::string text;
    text.reserve(HugeTextSize + piece.size());
    while (text.size() < HugeTextSize)
        text += piece;
    evernote::edam::Resource resource;
    resource.attributes.__set_fileName("scan.png");
    resource.__isset.attributes = true;
    evernote::edam::Data data;
    data.__set_body(std::move(text));
    resource.__set_recognition(std::move(data));
    note.__set_resources({std::move(resource)});
    return note;
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atof(line.c_str() + prefix.size()) / 1024.0;
    }
    return 0;
}

// Makes the peak resident size the current one, so that the next peak is that of what follows.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_HugeText_CollectAndFill(benchmark::State& state)
{
    const evernote::edam::Note& note = HugeNote(static_cast<int>(state.range(0)));
    QTreeWidget dates;
    QTreeWidget times;
    dates.setColumnCount(3);
    times.setColumnCount(3);
    double base = 0;
    double peak = 0;
    std::size_t candidates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakMemory();
        base = StatusMegabytes("VmRSS");
        state.ResumeTiming();
        TDateTimeRecList list;
        CollectRecognitionCandidates(
            note, [] { return TRecognitionPatterns::Load(QString(), QString()); }, list);
        FillRecognitionList(&dates, list, true, false);
        FillRecognitionList(&times, list, false, false);
        candidates = list.size();
        state.PauseTiming();
        peak = StatusMegabytes("VmHWM");
        state.ResumeTiming();
    }
    state.counters["replyMB"] = static_cast<double>(note.resources[0].recognition.body.size()) / (1024.0 * 1024.0);
    state.counters["peakMB"] = peak;
    state.counters["growthMB"] = peak - base;
    state.counters["candidates"] = static_cast<double>(candidates);
}

struct TBarePattern
{
    pcre2_code* Code;
    pcre2_match_data* Data;
};

TBarePattern CompileBare(const QString& pattern)
{
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), pattern.size(), PCRE2_UTF, &error,
                                     &offset, context);
    pcre2_compile_context_free(context);
    if (!code)
        std::abort();
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return {code, pcre2_match_data_create_from_pattern(code, nullptr)};
}

// Counts the non-empty matches from left to right, the subject checked as UTF-16 once.
long CountBareMatches(const TBarePattern& pattern, const QString& subject)
{
    const auto text = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
    const auto length = static_cast<PCRE2_SIZE>(subject.size());
    PCRE2_SIZE offset = 0;
    uint32_t check = 0;
    long count = 0;
    while (offset <= length) {
        const int rc = pcre2_match(pattern.Code, text, length, offset, PCRE2_NOTEMPTY | check, pattern.Data, nullptr);
        if (rc < 0)
            break;
        ++count;
        check = PCRE2_NO_UTF_CHECK;
        offset = pcre2_get_ovector_pointer(pattern.Data)[1];
    }
    return count;
}

// The built-in patterns compiled by PCRE2 directly.
struct TBarePatterns
{
    std::vector<TBarePattern> Patterns;

    TBarePatterns()
    {
        Patterns.push_back(CompileBare(BuiltInDatePattern()));
        for (const QString& pattern : BuiltInTimePatterns())
            Patterns.push_back(CompileBare(pattern));
    }
    ~TBarePatterns()
    {
        for (const TBarePattern& pattern : Patterns) {
            pcre2_match_data_free(pattern.Data);
            pcre2_code_free(pattern.Code);
        }
    }
    TBarePatterns(const TBarePatterns&) = delete;
    TBarePatterns& operator=(const TBarePatterns&) = delete;

    long CountMatches(const QString& subject) const
    {
        long count = 0;
        for (const TBarePattern& pattern : Patterns)
            count += CountBareMatches(pattern, subject);
        return count;
    }
};

void BM_BareSearch(benchmark::State& state)
{
    std::vector<QString> subjects;
    for (const evernote::edam::Resource& resource : BenchNote().resources) {
        subjects.push_back(QString::fromStdString(resource.attributes.fileName));
        subjects.push_back(QString::fromStdString(resource.recognition.body));
    }
    const TBarePatterns patterns;
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const QString& subject : subjects)
            matches += patterns.CountMatches(subject);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

// The floors for BM_HugeText_CollectAndFill: the three patterns searching the text made UTF-16 (the search
// works on UTF-16; second argument 1), and searching it when it is UTF-16 already (second argument 0).
void BM_HugeText_BareSearch(benchmark::State& state)
{
    const evernote::edam::Note& note = HugeNote(static_cast<int>(state.range(0)));
    const TBarePatterns patterns;
    const bool convert = state.range(1) != 0;
    QString subject = QString::fromStdString(note.resources[0].recognition.body);
    long matches = 0;
    for (auto _ : state) {
        if (convert)
            subject = QString::fromStdString(note.resources[0].recognition.body);
        matches = patterns.CountMatches(subject);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
// The floor of the search where the window does it, on the UTF-8 bytes themselves: the three patterns
// compiled for UTF-8 and searched over the text, the text checked once.
void BM_HugeText_BareUtf8Search(benchmark::State& state)
{
    const std::string& text = HugeNote(static_cast<int>(state.range(0))).resources[0].recognition.body;
    std::vector<std::pair<pcre2_code_8*, pcre2_match_data_8*>> patterns;
    QStringList sources = BuiltInTimePatterns();
    sources.prepend(BuiltInDatePattern());
    for (const QString& source : sources) {
        const QByteArray utf8 = source.toUtf8();
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_compile_context_8* context = pcre2_compile_context_create_8(nullptr);
        pcre2_set_newline_8(context, PCRE2_NEWLINE_ANY);
        pcre2_code_8* code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(utf8.constData()), utf8.size(), PCRE2_UTF,
                                             &error, &offset, context);
        pcre2_compile_context_free_8(context);
        if (!code)
            std::abort();
        pcre2_jit_compile_8(code, PCRE2_JIT_COMPLETE);
        patterns.emplace_back(code, pcre2_match_data_create_from_pattern_8(code, nullptr));
    }
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const auto& [code, data] : patterns) {
            uint32_t check = 0;
            for (PCRE2_SIZE at = 0; at <= text.size(); ++matches) {
                const auto subject = reinterpret_cast<PCRE2_SPTR8>(text.data());
                if (pcre2_match_8(code, subject, text.size(), at, PCRE2_NOTEMPTY | check, data, nullptr) < 0)
                    break;
                check = PCRE2_NO_UTF_CHECK;
                at = pcre2_get_ovector_pointer_8(data)[1];
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    for (const auto& [code, data] : patterns) {
        pcre2_match_data_free_8(data);
        pcre2_code_free_8(code);
    }
}
} // namespace

BENCHMARK(BM_CollectAndFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond);
// The two halves of BM_CollectAndFill, for finding where its time goes.
BENCHMARK(BM_CollectOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMillisecond);
// Argument 0: a date repeated; 1: a short time repeated.
BENCHMARK(BM_HugeText_CollectAndFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HugeText_BareUtf8Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HugeText_BareSearch)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
