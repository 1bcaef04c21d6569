#include <gtest/gtest.h>

#include "EnNoteHtml.h"
#include "ResourceFileName.h"

namespace
{
// Decodes as UTF-8, so multi-byte literals such as the emoji file name reach the functions as one
// character each.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// Every tag finds the same file.
TAttachmentLookup OneFile(const char* name, qint64 size)
{
    // The hash is ignored, so every tag resolves to the same name and size; a size of -1 stands
    // for a missing file in the cases below.
    return [=](const QString&) { return TAttachmentFile{Q(name), size}; };
}
} // namespace

TEST(EnNoteHtml, SafeResourceFileNameKeepsOneNameInsideTheFolder)
{
    struct Case
    {
        QString name;
        // A null pointer means the name must come back unchanged; an empty string means the name
        // is refused.
        const char* safe;
    };
    // The length limit is counted in UTF-8 bytes: 196 n plus ".pdf" is 200 bytes and kept, 197
    // plus ".pdf" is 201 and refused, and 65 three-byte U+3042 plus ".pdf" is 199 bytes and kept
    // while 67 of them make 201 and are refused. Only '/' separates folders, so backslashes,
    // brackets and wildcards stay.
    const Case cases[] = {
        {Q("photo.jpg"), "photo.jpg"},
        {Q("scan[1].pdf"), "scan[1].pdf"},
        {Q("a*b?.txt"), "a*b?.txt"},
        {Q("C:\\Users\\me\\scan.pdf"), "C:\\Users\\me\\scan.pdf"},
        {Q("docs/2021/scan.pdf"), "scan.pdf"},
        {Q("../../etc/passwd"), "passwd"},
        {Q("/abs/name"), "name"},
        {Q("dir/"), ""},
        {Q("dir/.."), ""},
        {Q(".."), ""},
        {Q("."), ""},
        {Q(""), ""},
        {Q("..."), "..."},
        {Q("bad") + QChar(0) + Q(".png"), ""},
        // What stands before the last separator is never looked at.
        {Q("bad") + QChar(0) + Q("/good.png"), "good.png"},
        {Q("x") + QChar(0xD800) + Q(".png"), ""},
        {Q("\xF0\x9F\x93\x84.pdf"), "\xF0\x9F\x93\x84.pdf"},
        {QString(201, QLatin1Char('n')), ""},
        {QString(197, QLatin1Char('n')) + Q(".pdf"), ""},
        {QString(196, QLatin1Char('n')) + Q(".pdf"), nullptr},
        {QString(65, QChar(0x3042)) + Q(".pdf"), nullptr}, // 199 bytes in UTF-8
        {QString(67, QChar(0x3042)), ""},
    };
    for (const Case& c : cases) {
        const QString expected = c.safe ? Q(c.safe) : c.name;
        EXPECT_EQ(SafeResourceFileName(c.name), expected) << c.name.toStdString();
    }
}

TEST(EnNoteHtml, CompanionFileNames)
{
    // The marker goes before the last extension only, and a name without an extension still ends
    // in a dot.
    EXPECT_EQ(AlternateDataFileName(Q("photo.jpg")), Q("photo.AlternateData..jpg"));
    EXPECT_EQ(AlternateDataFileName(Q("archive.tar.gz")), Q("archive.tar.AlternateData..gz"));
    EXPECT_EQ(AlternateDataFileName(Q("README")), Q("README.AlternateData."));
    EXPECT_EQ(RecognitionFileName(Q("photo.jpg")), Q("photo.jpg.Recognition"));

    // The three names given at construction count as taken, which is why claiming "content.html"
    // yields "content (2).html".
    TExportFileNames names{Q("content.html"), Q("content.xml"), Q(".note.info")};
    EXPECT_EQ(names.Claim(Q("scan.png")), Q("scan.png"));
    EXPECT_EQ(names.Claim(Q("scan.png")), Q("scan (2).png"));
    EXPECT_EQ(names.Claim(Q("scan.png")), Q("scan (3).png"));
    EXPECT_EQ(names.Claim(Q("content.html")), Q("content (2).html"));
    EXPECT_EQ(names.Claim(Q(".note.info")), Q(".note (2).info"));
    // A name that one of an earlier attachment's companions holds is taken too.
    EXPECT_EQ(names.Claim(Q("scan.png.Recognition")), Q("scan.png (2).Recognition"));
    // This name is free here, but it is the alternate-data companion of "photo.jpg", so claiming
    // "photo.jpg" next has to fall back to "photo (2).jpg".
    EXPECT_EQ(names.Claim(Q("photo.AlternateData..jpg")), Q("photo.AlternateData..jpg"));
    EXPECT_EQ(names.Claim(Q("photo.jpg")), Q("photo (2).jpg"));
}

TEST(EnNoteHtml, EnNoteToBodyCutsTheFirstEnNoteElement)
{
    struct Case
    {
        const char* content;
        const char* body;
    };
    // Only the first lower-case en-note element counts, and its attributes move to the body tag;
    // an unclosed element, a close before any open, or upper case gives an empty body.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><!DOCTYPE en-note><en-note>Hi</en-note>", "<body>Hi</body>"},
        {"<en-note style=\"a\"><div>x</div></en-note>\r\n", "<body style=\"a\"><div>x</div></body>"},
        {"<en-note>a</en-note><en-note>b</en-note>", "<body>a</body>"},
        {"<en-note>never closed", ""},
        {"no note at all</en-note>", ""},
        {"</en-note><en-note>", ""},
        {"", ""},
        {"<EN-NOTE>upper</EN-NOTE>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnNoteToBody(Q(c.content)), Q(c.body)) << c.content;
    }
}

TEST(EnNoteHtml, ParseEnMediaTagReadsHashTypeAndSizes)
{
    struct Case
    {
        const char* tag;
        const char* hash;
        const char* type;
        std::int32_t height;
        std::int32_t width;
    };
    // Attribute names match in any case while values keep theirs. A size becomes -1 when missing,
    // negative, not all digits, or past 32 bits (99999999999); 2147483647 still fits, and leading
    // zeros are accepted.
    const Case cases[] = {
        {"<en-media hash=\"ab12\" type=\"image/png\" height=\"200\" width=\"300\"/>", "ab12", "image/png", 200, 300},
        {"<en-media TYPE=\"image/png\" HASH=\"AB12\"/>", "AB12", "image/png", -1, -1},
        {"<en-media/>", "", "", -1, -1},
        {"<en-media hash=\"\" type=\"\"/>", "", "", -1, -1},
        {"<en-media height=\"99999999999\" width=\"2147483647\"/>", "", "", -1, 2147483647},
        {"<en-media height=\"12px\" width=\"-3\"/>", "", "", -1, -1},
        {"<en-media height=\"0\" width=\"007\"/>", "", "", 0, 7},
    };
    for (const Case& c : cases) {
        const TEnMediaTag tag = ParseEnMediaTag(Q(c.tag));
        EXPECT_EQ(tag.Hash, Q(c.hash)) << c.tag;
        EXPECT_EQ(tag.Type, Q(c.type)) << c.tag;
        EXPECT_EQ(tag.Height, c.height) << c.tag;
        EXPECT_EQ(tag.Width, c.width) << c.tag;
    }
}

TEST(EnNoteHtml, AttachmentTagsBecomeEmbedsOrLinks)
{
    struct Case
    {
        const char* tag;
        const char* file;
        qint64 size;
        const char* html;
    };
    // Images always write height before width, whatever the tag's order. A PDF type matches in any
    // case and is stretched to 100% whatever sizes the tag gives. Other types become a link block
    // showing the name and size, and a missing file leaves both empty.
    const Case cases[] = {
        {"<en-media type=\"image/png\" hash=\"1\" height=\"200\"/>", "photo.png", 10,
         "<embed src=\"photo.png\"  height=\"200\" />"},
        {"<en-media type=\"image/png\" hash=\"1\" width=\"5\" height=\"6\" />", "photo.png", 10,
         "<embed src=\"photo.png\"  height=\"6\" width=\"5\" />"},
        {"<en-media type=\"Application/PDF\" hash=\"1\" height=\"20\" width=\"30\"/>", "scan.pdf", 10,
         "<embed src=\"scan.pdf\"  height=\"100%\" width=\"100%\" />"},
        {"<en-media type=\"application/zip\" hash=\"1\"/>", "pack.zip", 5000,
         "<a href=\"pack.zip\"><div style=\"display:inline-block;background-color:#cccccc;padding: 0.5em 2em 0.5em "
         "2em;\" />pack.zip (5 KB)</div></a>"},
        {"<en-media type=\"application/zip\"/>", "", -1,
         "<a href=\"\"><div style=\"display:inline-block;background-color:#cccccc;padding: 0.5em 2em 0.5em 2em;\" "
         "/> ()</div></a>"},
        {"<en-media type=\"text/plain\" hash=\"1\"/>", "", -1, "<embed src=\"\"  />"},
        // File names are one URL path segment in src and href, and text in the block.
        {"<en-media type=\"image/png\" hash=\"1\"/>", "scan[1] (2).png", 10,
         "<embed src=\"scan%5B1%5D%20%282%29.png\"  />"},
        {"<en-media type=\"application/x-sh\" hash=\"1\"/>", "\"><script>x</script>&.sh", 2,
         "<a href=\"%22%3E%3Cscript%3Ex%3C%2Fscript%3E%26.sh\"><div style=\"display:inline-block;background-color:"
         "#cccccc;padding: 0.5em 2em 0.5em 2em;\" />&quot;&gt;&lt;script&gt;x&lt;/script&gt;&amp;.sh (2 B)</div></a>"},
        {"<en-media type=\"application/x-sh\" hash=\"1\"/>", "it's.sh", 2,
         "<a href=\"it%27s.sh\"><div style=\"display:inline-block;background-color:#cccccc;padding: 0.5em 2em 0.5em "
         "2em;\" />it&#39;s.sh (2 B)</div></a>"},
        {"<en-media type=\"image/png\" hash=\"1\"/>", "javascript:alert(1)", 2,
         "<embed src=\"javascript%3Aalert%281%29\"  />"},
    };
    // The surrounding paragraph shows that text around the tag passes through untouched.
    for (const Case& c : cases) {
        const QString page = Q("<p>") + Q(c.tag) + Q("</p>");
        EXPECT_EQ(RewriteEnMedia(page, OneFile(c.file, c.size)), Q("<p>") + Q(c.html) + Q("</p>")) << c.tag;
    }
    // Only the self-closing form is an attachment tag here, and only in lower case.
    for (const char* kept : {"<en-media type=\"image/png\"></en-media>", "<EN-MEDIA type=\"image/png\"/>"}) {
        EXPECT_EQ(RewriteEnMedia(Q(kept), OneFile("x", 1)), Q(kept));
    }
}

TEST(EnNoteHtml, ToDoBoxesBecomeCheckBoxesInTheirTwoSpellingsOnly)
{
    // Only the spaced lower-case checked form and the upper-case unchecked form are replaced. The
    // unspaced, attribute-less and open-close variants are left as they are.
    const QString page = Q("<en-todo checked=\"true\" /><EN-TODO CHECKED=\"FALSE\" /><en-todo checked=\"true\"/>"
                           "<en-todo /><en-todo checked=\"false\"></en-todo>");
    EXPECT_EQ(RewriteEnTodo(page), Q("<input type=\"checkbox\" disabled=\"disabled\" checked=\"checked\" />"
                                     "<input type=\"checkbox\" disabled=\"disabled\" />"
                                     "<en-todo checked=\"true\"/><en-todo /><en-todo checked=\"false\"></en-todo>"));
}

TEST(EnNoteHtml, EncryptedTextBecomesALockedSpan)
{
    const QString page = Q("<en-crypt cipher=\"AES\" length=\"128\">c2Vj</en-crypt>|"
                           "<EN-CRYPT hint=\"x\">bm8=</EN-CRYPT>|"
                           "<en-crypt cipher=\"AES\" length=\"128\">c2Vj</en-crypt>|"
                           "<en-crypt length=\"64\" cipher=\"a-b\">\"&gt;&lt;b&gt;</en-crypt>|"
                           "<en-crypt>no attribute blank</en-crypt>");
    const QString span = Q("<span class=\"encrypt\" data-cipher=\"AES\" data-length=\"128\" data-crypt=\"c2Vj\">"
                           "&#x1f512;********</span>");
    // Cipher and length are read in either order, and a missing one becomes an empty attribute.
    // The body is escaped again, so "&gt;" turns into "&amp;gt;". An en-crypt with no attributes
    // is kept, but upper-case EN-CRYPT is still rewritten.
    EXPECT_EQ(RewriteEnCrypt(page),
              span +
                  Q("|<span class=\"encrypt\" data-cipher=\"\" data-length=\"\" data-crypt=\"bm8=\">"
                    "&#x1f512;********</span>|") +
                  span +
                  Q("|<span class=\"encrypt\" data-cipher=\"\" data-length=\"64\" data-crypt=\"&quot;&amp;gt;&amp;lt;"
                    "b&amp;gt;\">&#x1f512;********</span>|<en-crypt>no attribute blank</en-crypt>"));
}

TEST(EnNoteHtml, LargeContentIsRewrittenInOnePass)
{
    // 50 MB of content with thousands of tags: a pass over the whole page per tag would not end in time.
    const QString filler(10000, QLatin1Char('x'));
    QString content = Q("<en-note>");
    for (int i = 0; i < 5000; ++i) {
        content += filler + Q("<en-media type=\"image/png\" hash=\"%1\"/>").arg(i) +
                   Q("<en-crypt cipher=\"RC2\" length=\"64\">%1</en-crypt>").arg(i);
    }
    content += Q("</en-note>");
    int lookups = 0;
    // The passes run body first, then media, then crypt, the order the export uses; the counter
    // shows the lookup is called once per media tag.
    const QString page = RewriteEnCrypt(RewriteEnMedia(EnNoteToBody(content), [&](const QString& hash) {
        ++lookups;
        return TAttachmentFile{hash + Q(".png"), 1};
    }));
    EXPECT_EQ(lookups, 5000);
    EXPECT_EQ(page.count(Q("<embed ")), 5000);
    EXPECT_EQ(page.count(Q("class=\"encrypt\"")), 5000);
    // The last tag's hash shows that the name came from the lookup, and that a size alone adds no
    // height or width to an image.
    EXPECT_TRUE(page.contains(Q("<embed src=\"4999.png\"  />")));
}
