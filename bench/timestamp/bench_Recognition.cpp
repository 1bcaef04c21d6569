// A note of 50 attachments, each with a recognition text of about 100 KB in the service's markup, dates and
// times sprinkled through it. BM_CollectAndFill is what a window does with it while loading; BM_BareSearch
// is the floor: the same patterns searched over the same texts with PCRE2 directly, nothing else.
#include <cstdlib>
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
long CountMatches(const TBarePattern& pattern, const QString& subject)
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

void BM_BareSearch(benchmark::State& state)
{
    std::vector<QString> subjects;
    for (const evernote::edam::Resource& resource : BenchNote().resources) {
        subjects.push_back(QString::fromStdString(resource.attributes.fileName));
        subjects.push_back(QString::fromStdString(resource.recognition.body));
    }
    std::vector<TBarePattern> patterns;
    patterns.push_back(CompileBare(BuiltInDatePattern()));
    for (const QString& pattern : BuiltInTimePatterns())
        patterns.push_back(CompileBare(pattern));
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const QString& subject : subjects) {
            for (const TBarePattern& pattern : patterns)
                matches += CountMatches(pattern, subject);
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    for (const TBarePattern& pattern : patterns) {
        pcre2_match_data_free(pattern.Data);
        pcre2_code_free(pattern.Code);
    }
}
} // namespace

BENCHMARK(BM_CollectAndFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond);
// The two halves of BM_CollectAndFill, for finding where its time goes.
BENCHMARK(BM_CollectOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
