// Note links as pasted from anywhere: any text is read without fault, and what is taken for a link has the
// parts a link holds.
#include "FuzzSupport.h"
#include "NoteLink.h"

namespace
{
bool AllOf(const QString& text, bool (*allowed)(char16_t))
{
    for (const QChar c : text) {
        if (!allowed(c.unicode())) {
            return false;
        }
    }
    return !text.isEmpty();
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsGuidCharacter(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString text = ConsumeFuzzText(input, size);
    TNoteLink link;
    if (ParseNoteLinkText(text, link)) {
        FuzzCheck(AllOf(link.UserId, IsDigit), "a link's user id is digits");
        FuzzCheck(AllOf(link.Guid, IsGuidCharacter), "a link's GUID is letters, digits and hyphens");
        FuzzCheck(NoteLinkUserIdValue(link.UserId) >= 0, "a user id value is never negative");
    }
    FuzzCheck(NoteLinkUserIdValue(text) >= 0, "a user id value is never negative");
    return 0;
}
