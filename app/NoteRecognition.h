#pragma once

#include <functional>

#include <Types_types.h>

#include "DateTimeRecData.h"
#include "DateTimeRecognition.h"

// Appends the date and time candidates of the note's attachments, from the last attachment to the first.
// Only attachments that carry recognition data count. Equal candidates are kept once (see
// TCandidateCollector), which leaves the lists as they would be with every one kept. The patterns are asked for once,
// when the first such attachment is reached. Raises ETemprilError for an attachment with recognition data but no
// attributes; lets the pattern loader's errors through.
void CollectRecognitionCandidates(const evernote::edam::Note& note,
                                  const std::function<TRecognitionPatterns()>& loadPatterns, TDateTimeRecList& list);
