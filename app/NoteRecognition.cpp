/*
 * Feeds the recognition data of a note's attachments into a candidate collector that starts with
 * the list's entries, then hands the result back to the list. The patterns are loaded lazily, so a
 * note without recognition data never calls the loader.
 */
#include "NoteRecognition.h"

#include <optional>

#include "Errors.h"

namespace
{
TRecognitionSource SourceOf(const evernote::edam::Resource& resource)
{
    if (!resource.__isset.attributes)
        throw ETemprilError(QStringLiteral("An attachment with recognition data has no attributes"));
    const evernote::edam::ResourceAttributes& attributes = resource.attributes;
    TRecognitionSource source;
    source.FileName = QString::fromStdString(attributes.fileName);
    // A missing timestamp becomes 0; the file name and the recognition body are taken as they
    // stand, even when empty.
    source.Timestamp = attributes.__isset.timestamp ? attributes.timestamp : 0;
    source.Utf8Text = resource.recognition.body;
    return source;
}
} // namespace

void CollectRecognitionCandidates(const evernote::edam::Note& note,
                                  const std::function<TRecognitionPatterns()>& loadPatterns, TDateTimeRecList& list)
{
    if (!note.__isset.resources)
        return;
    std::optional<TRecognitionPatterns> patterns;
    TCandidateCollector collector;
    // Starting from the list's entries lets equal-candidate checks cover the ones already there.
    collector.AddAll(list);
    for (auto resource = note.resources.rbegin(); resource != note.resources.rend(); ++resource) {
        if (!resource->__isset.recognition)
            continue;
        // SourceOf or the pattern loader may throw here, before TakeInto, so the list is not
        // written back.
        const TRecognitionSource source = SourceOf(*resource);
        if (!patterns)
            patterns = loadPatterns();
        AppendSourceCandidates(source, *patterns, collector);
    }
    collector.TakeInto(list);
}
