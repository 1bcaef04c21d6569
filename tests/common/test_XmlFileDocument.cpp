/*
 * Tests TXMLIniFileOstrel as a store kept in an XML file. The fixture writes the given bytes to
 * store.xml in a temporary folder and opens a store on it, so each test controls the file exactly
 * and can read back what a save wrote. The tests cover creation of a missing file, path navigation
 * and creation with OpenNode, node operations on twin names, when freeing a store saves, file mode
 * and links, the errors raised as EXmlError, encodings read and rewritten as UTF-8, the prolog
 * kept through rewrites, and strings that must round trip.
 */
#include "Ostrel64.XmlFile.h"

#include "Errors.h"
#include "XmlElementText.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <sys/stat.h>

namespace
{
QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // WriteOnly truncates, so each call replaces the whole file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class XmlFileDocumentTest : public testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Every call rewrites the same store.xml, so a new open discards what an earlier one saved; a
    // file that is no store throws from the constructor here.
    std::unique_ptr<TXMLIniFileOstrel> open(const QByteArray& content)
    {
        writeAll(path(QStringLiteral("store.xml")), content);
        return std::make_unique<TXMLIniFileOstrel>(path(QStringLiteral("store.xml")));
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(XmlFileDocumentTest, NewFileIsCreatedAtOnceWithAnEmptyRoot)
{
    const QString file = path(QStringLiteral("new.xml"));
    TXMLIniFileOstrel store(file);
    // The constructor writes the file straight away, with a declaration and an empty root.
    EXPECT_EQ(readAll(file), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root />\n"));
    EXPECT_EQ(store.RootNodeName(), QStringLiteral("root"));
    EXPECT_EQ(store.CurrentLocationPath(), QStringLiteral("/"));
    EXPECT_TRUE(store.AutoUpdate());
}

TEST_F(XmlFileDocumentTest, EmptyFileNameWorksInMemoryAndNeverWrites)
{
    {
        TXMLIniFileOstrel store{QString()};
        store.WriteString(QStringLiteral("Key"), QStringLiteral("value"));
        EXPECT_EQ(store.ReadString(QStringLiteral("Key"), QString()), QStringLiteral("value"));
        EXPECT_TRUE(store.Modified());
        // With no file name this save writes nothing, so the folder stays empty.
        store.UpdateFile();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(XmlFileDocumentTest, AnyDocumentElementNameWorks)
{
    auto store = open("<Settings><a>1</a></Settings>");
    EXPECT_EQ(store->RootNodeName(), QStringLiteral("Settings"));
    EXPECT_EQ(store->ReadInteger(QStringLiteral("a"), 0), 1);
}

TEST_F(XmlFileDocumentTest, OpenNodeExpandsPathsAgainstTheCurrentOne)
{
    auto store = open("<root><Language><Dialog><Dialog/></Dialog></Language></root>");
    // A leading slash starts from the root, and the reported path ends in a slash.
    ASSERT_TRUE(store->OpenNode(QStringLiteral("/Language"), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/"));
    // An empty path keeps the current node and succeeds.
    EXPECT_TRUE(store->OpenNode(QString(), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/"));
    ASSERT_TRUE(store->OpenNode(QStringLiteral("Dialog"), false));
    // Each relative step descends from where the last one ended, so the second Dialog is the inner
    // one.
    ASSERT_TRUE(store->OpenNode(QStringLiteral("Dialog"), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/Dialog/Dialog/"));
    // A failed open leaves the location where it was.
    EXPECT_FALSE(store->OpenNode(QStringLiteral("Dialog"), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/Dialog/Dialog/"));
    ASSERT_TRUE(store->OpenNode(QStringLiteral("/"), false));
    EXPECT_EQ(store->CurrentNode(), store->RootNode());
}

TEST_F(XmlFileDocumentTest, PathStepsAreNamesOnly)
{
    auto store = open("<root><a><b/></a></root>");
    // "//", "." and ".." have no meaning of their own; blanks belong to the names.
    for (const char* missing : {"/a//b/", "//a/b", "/a/./b", "/a/b/..", "/a/ b", "a/b/../b"}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(store->NodeExists(QLatin1String(missing)));
        EXPECT_FALSE(store->OpenNode(QLatin1String(missing), false));
        EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/"));
    }
    EXPECT_TRUE(store->NodeExists(QStringLiteral("/a/b")));
    // Only lookups ran, so nothing is marked changed.
    EXPECT_FALSE(store->Modified());
}

TEST_F(XmlFileDocumentTest, CreatingAPathStopsAtAStepThatIsNoElementName)
{
    auto store = open("<root/>");
    // The first step, x, is valid in every path, so each failure comes at a later step.
    for (const char* bad : {"/x//y/", "/x/./y", "/x/../y", "/x/1st/y", "/x/a b/y", "/x/<y>/z"}) {
        SCOPED_TRACE(bad);
        // Creating throws at the first step that is no element name, such as one with a leading
        // digit, a blank or angle brackets, and the location stays at the root.
        EXPECT_THROW(store->OpenNode(QLatin1String(bad), true), EXmlError);
        EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/"));
    }
    // The step before the bad one stays appended, once.
    QStringList names;
    store->GetNodeNames(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("x")});
    // The x already there is reused, and y and z are added below it.
    EXPECT_TRUE(store->OpenNode(QStringLiteral("/x/y/z"), true));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/x/y/z/"));
}

TEST_F(XmlFileDocumentTest, NodeOperationsUseTheFirstOfTwinsAndAppendAtTheEnd)
{
    auto store = open("<root><a>1</a><b/><a>2</a></root>");
    EXPECT_EQ(store->ReadString(QStringLiteral("a"), QString()), QStringLiteral("1"));
    // Deleting removes only the first twin, so the second a is read next.
    EXPECT_TRUE(store->DeleteNode(QStringLiteral("a")));
    EXPECT_EQ(store->ReadString(QStringLiteral("a"), QString()), QStringLiteral("2"));
    // A missing node counts as deleted.
    EXPECT_TRUE(store->DeleteNode(QStringLiteral("missing")));
    // CreateNode appends another b even though one exists.
    ASSERT_TRUE(store->CreateNode(QStringLiteral("b")));
    // CreateNodeOrExists returns the first existing b instead of adding one.
    EXPECT_EQ(store->CreateNodeOrExists(QStringLiteral("b")), store->ChildNodeByName(QStringLiteral("b")));
    // An invalid or empty name gives a false result here rather than an exception.
    EXPECT_FALSE(store->CreateNode(QStringLiteral("no name")));
    EXPECT_FALSE(store->CreateNodeOrExists(QString()));
    // GetNodeNames appends to the list, so kept stays first.
    QStringList names{QStringLiteral("kept")};
    store->GetNodeNames(names);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("kept"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
    // The children are now b, a, b: the first a was deleted and a b was appended.
    EXPECT_EQ(store->ChildNodesCount(), 3);
    EXPECT_EQ(NodeName(store->ChildNodes(2)), QStringLiteral("b"));
    // Index 3 is past the last child and throws.
    EXPECT_THROW(store->ChildNodes(3), EXmlError);
}

TEST_F(XmlFileDocumentTest, FreeingSavesOnlyWhenAutoUpdateAndChanged)
{
    const QByteArray handWritten = "<root>\n  <a>kept   as written</a>\n</root>\n";
    // Opened and freed unchanged, the file keeps its exact bytes and spacing.
    open(handWritten).reset();
    EXPECT_EQ(readAll(path(QStringLiteral("store.xml"))), handWritten);
    {
        auto store = open(handWritten);
        store->SetAutoUpdate(false);
        // With AutoUpdate off, the new nodes are dropped when the store is freed.
        store->OpenNode(QStringLiteral("/x/y"), true);
    }
    EXPECT_EQ(readAll(path(QStringLiteral("store.xml"))), handWritten);
    // With AutoUpdate on by default, the change is saved on freeing, and the rewrite indents with
    // tabs while the text of a keeps its spaces.
    open(handWritten)->OpenNode(QStringLiteral("/x/y"), true);
    EXPECT_EQ(readAll(path(QStringLiteral("store.xml"))),
              QByteArray("<root>\n\t<a>kept   as written</a>\n\t<x>\n\t\t<y />\n\t</x>\n</root>\n"));
}

TEST_F(XmlFileDocumentTest, SavingKeepsTheFileModeAndFollowsALink)
{
    auto store = open("<root/>");
    store.reset();
    const QString target = path(QStringLiteral("store.xml"));
    ::chmod(QFile::encodeName(target).constData(), 0640);
    const QString link = path(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(target, link));
    TXMLIniFileOstrel(link).WriteInteger(QStringLiteral("n"), 5);
    // The save writes through to the target instead of replacing the link with a file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readAll(target).contains("<n Type=\"int\">5</n>"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(XmlFileDocumentTest, FilesThatAreNoStoreRaise)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("not xml"), QByteArray("<root><a></root>"),
                                      QByteArray("<?xml version=\"1.0\"?>"), QByteArray("<a/><b/>")}) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_THROW(open(content), EXmlError);
    }
}

TEST_F(XmlFileDocumentTest, SpecialFilesRaiseAtOnce)
{
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO and a device file are refused at construction.
    EXPECT_THROW(TXMLIniFileOstrel{fifo}, EXmlError);
    EXPECT_THROW(TXMLIniFileOstrel{QStringLiteral("/dev/zero")}, EXmlError);
    // A folder is no file: the store tries to create one there and cannot.
    EXPECT_THROW(TXMLIniFileOstrel{dir.path()}, EXmlError);
    // A missing parent folder is not created.
    EXPECT_THROW(TXMLIniFileOstrel{path(QStringLiteral("missing/store.xml"))}, EXmlError);
}

TEST_F(XmlFileDocumentTest, DeeplyNestedDocumentsNeitherOverflowNorFail)
{
    // Ten thousand levels must be read, opened and extended without running out of stack or
    // failing.
    constexpr int depth = 10000;
    QByteArray content = "<root>";
    QString deepPath;
    for (int i = 0; i < depth; ++i) {
        content += "<d>";
        deepPath += QStringLiteral("/d");
    }
    content += "<v>7</v>";
    for (int i = 0; i < depth; ++i)
        content += "</d>";
    content += "</root>";
    auto store = open(content);
    ASSERT_TRUE(store->OpenNode(deepPath, false));
    EXPECT_EQ(store->ReadInteger(QStringLiteral("v"), 0), 7);
    // Switched off so that freeing the store does not write the deep document back.
    store->SetAutoUpdate(false);
    ASSERT_TRUE(store->OpenNode(deepPath + QStringLiteral("/e"), true));
    EXPECT_TRUE(store->NodeExists(deepPath + QStringLiteral("/e")));
}

TEST_F(XmlFileDocumentTest, EntitiesAndCdataGiveTheirText)
{
    auto store = open("<root><a>x &amp;amp; &#x41;&lt;</a><b><![CDATA[<b> &amp; \"]]></b></root>");
    EXPECT_EQ(store->ReadString(QStringLiteral("a"), QString()), QStringLiteral("x & A<"));
    EXPECT_EQ(store->ReadString(QStringLiteral("b"), QString()), QStringLiteral("<b> & \""));
}

TEST_F(XmlFileDocumentTest, AnElementWhereATextIsExpectedRaises)
{
    auto store = open("<root><list><Count>1</Count></list><mixed>a<i/>b</mixed></root>");
    // list holds an element, and mixed holds text around one, so reading either as text throws.
    EXPECT_THROW(store->ReadString(QStringLiteral("list"), QString()), EXmlError);
    EXPECT_THROW(store->ReadInteger(QStringLiteral("mixed"), 0), EXmlError);
    // Writing text over an element that has children throws too.
    EXPECT_THROW(store->WriteString(QStringLiteral("list"), QStringLiteral("x")), EXmlError);
    // The third argument names the parent, so Count is read inside list without opening it.
    EXPECT_EQ(store->ReadInteger(QStringLiteral("Count"), 0, store->ChildNodeByName(QStringLiteral("list"))), 1);
}

TEST_F(XmlFileDocumentTest, EveryEncodingAFileNamesIsReadAndTheRewriteIsUtf8)
{
    struct Case
    {
        const char* Encoding;
        const char* Declared;
        QByteArray Mark;
        QString Text;
    };
    const QString japanese = QStringLiteral("ユーザー 設定");
    const Case cases[] = {
        {"UTF-8", "utf-8", {}, japanese + QStringLiteral(" é")},
        {"UTF-8", "UTF-8", "\xEF\xBB\xBF", japanese},
        {"UTF-16LE", "UTF-16", "\xFF\xFE", japanese},
        {"UTF-16BE", "UTF-16", "\xFE\xFF", japanese},
        {"UTF-32LE", "UTF-32", QByteArray("\xFF\xFE\x00\x00", 4), japanese},
        {"UTF-32BE", "UTF-32", QByteArray("\x00\x00\xFE\xFF", 4), japanese},
        {"UTF-16LE", "UTF-16", {}, japanese},
        {"UTF-16BE", "UTF-16", {}, japanese},
        {"UTF-32LE", "UTF-32", {}, japanese},
        {"UTF-32BE", "UTF-32", {}, japanese},
        {"Shift_JIS", "Shift_JIS", {}, japanese},
        {"EUC-JP", "EUC-JP", {}, japanese},
        {"windows-1252", "windows-1252", {}, QStringLiteral("café € „quoted“")},
        {"ISO-8859-15", "ISO-8859-15", {}, QStringLiteral("€ Œuvre")},
        {"ISO-8859-1", "ISO-8859-1", {}, QStringLiteral("café ÿ")},
        {"GB18030", "GB18030", {}, QStringLiteral("用户 设置")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Encoding) + " declared " + c.Declared + (c.Mark.isEmpty() ? "" : " with mark"));
        QStringEncoder encoder(c.Encoding);
        ASSERT_TRUE(encoder.isValid());
        // The mark goes before the encoded document as raw bytes; cases without one leave the
        // encoding to be found from the bytes alone.
        const QByteArray bytes =
            c.Mark + encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<root><s>%2</s></root>")
                                        .arg(QLatin1String(c.Declared), c.Text));
        // Each text must be encodable in its encoding, or the case would test nothing.
        ASSERT_FALSE(encoder.hasError());
        auto store = open(bytes);
        EXPECT_EQ(store->ReadString(QStringLiteral("s"), QString()).toStdString(), c.Text.toStdString());
        // Writing marks the store changed, so freeing it next saves the file.
        store->WriteString(QStringLiteral("t"), c.Text);
        store.reset();
        const QByteArray rewritten = readAll(path(QStringLiteral("store.xml")));
        // A declaration that names UTF-8 already keeps its spelling.
        const std::string declared = qstricmp(c.Declared, "utf-8") == 0 ? c.Declared : "utf-8";
        // The rewrite is UTF-8 indented with tabs, and the new element t carries Type string.
        EXPECT_EQ(rewritten.toStdString(), "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\n<root>\n\t<s>" +
                                               c.Text.toStdString() + "</s>\n\t<t Type=\"string\">" +
                                               c.Text.toStdString() + "</t>\n</root>\n");
    }
}

// A file without a declaration is UTF-8, also for a user whose locale has another character set.
TEST_F(XmlFileDocumentTest, AFileWithoutADeclarationIsUtf8UnderAnyLocale)
{
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    // Character classification is switched to the C locale and restored afterwards, to show the
    // file's bytes are decoded as UTF-8 whatever the locale.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    QString read;
    try {
        read = open("<root><s>café ユーザー</s></root>")->ReadString(QStringLiteral("s"), QString());
    } catch (const EXmlError& e) {
        // The error's message is kept so that the locale is restored before any check, and the
        // comparison then shows the message.
        read = e.Message();
    }
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ(read.toStdString(), "café ユーザー");
}

TEST_F(XmlFileDocumentTest, UnknownEncodingsAndInvalidBytesRaiseNamingTheLine)
{
    struct Case
    {
        QByteArray Content;
        const char* Line;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n<root/>", "line 1"},
        // Nothing but a name reaches the converter, not an option of it.
        {"<?xml version=\"1.0\" encoding=\"UTF-8//IGNORE\"?>\n<root>\xFF</root>", "line 1"},
        {"<root>\n<a>\xC0\xAF</a></root>", "line 2"},
        {"\xEF\xBB\xBF<root>\n\n<a>\xED\xA0\x80</a></root>", "line 3"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n\n<root>\x81</root>", "line 3"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<root>\x81</root>", "line 2"},
        {QByteArray("\xFF\xFE<\0r\0/\0>\0\n\0\x00\xD8", 14), "line 2"},
        {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?><root>\xA4", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Content.toStdString());
        try {
            open(c.Content);
            // Reaching this line means the bad file was accepted.
            ADD_FAILURE() << "read";
        } catch (const EXmlError& error) {
            // Only the line must appear in the message, not any exact wording.
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.Line))) << error.Message().toStdString();
        }
    }
}

TEST_F(XmlFileDocumentTest, ARewriteKeepsDeclarationCommentsInstructionsAndDocumentType)
{
    const QByteArray prolog = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!DOCTYPE root>\n"
                              "<!-- about the file -->\n<?editor hint?>\n";
    // The prolog, a comment before a child and the trailing comment are all kept through a
    // rewrite.
    open(prolog + "<root>\n\t<!-- a comment -->\n\t<a>1<!-- beside --></a>\n</root>\n<!-- after -->\n")
        ->WriteInteger(QStringLiteral("b"), 2);
    // The comment beside 1 stays in a, but the closing tag of a moves to a line of its own.
    EXPECT_EQ(readAll(path(QStringLiteral("store.xml"))).toStdString(),
              (prolog + "<root>\n\t<!-- a comment -->\n\t<a>1<!-- beside -->\n\t</a>\n\t<b Type=\"int\">2</b>\n"
                        "</root>\n<!-- after -->\n")
                  .toStdString());
    // Comments beside a text are no part of it.
    EXPECT_EQ(open(prolog + "<root><a><!-- x -->1<?pi?></a></root>")->ReadInteger(QStringLiteral("a"), 0), 1);

    // A file the store created keeps its declaration through later saves.
    const QString created = path(QStringLiteral("created.xml"));
    TXMLIniFileOstrel(created).WriteInteger(QStringLiteral("a"), 1);
    // A second store reopens the file the first one created and saved, and its own save keeps the
    // same declaration.
    TXMLIniFileOstrel(created).WriteInteger(QStringLiteral("b"), 2);
    EXPECT_EQ(readAll(created).toStdString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\t<a "
                                              "Type=\"int\">1</a>\n\t<b Type=\"int\">2</b>\n</root>\n");
}

TEST_F(XmlFileDocumentTest, EveryStringReadsBackUnchanged)
{
    const QStringList strings = {QStringLiteral("line\r\nbreak"),
                                 QStringLiteral("\r"),
                                 QStringLiteral("a\rb\nc"),
                                 QStringLiteral("  "),
                                 QStringLiteral("\n\t "),
                                 QStringLiteral(" \r\n "),
                                 QStringLiteral("]]> & <x/> \"quoted\""),
                                 QStringLiteral("trailing  ")};
    {
        auto store = open("<root/>");
        store->WriteStrings(QStringLiteral("list"), strings);
        store->WriteString(QStringLiteral("s"), strings[0]);
    }
    const QByteArray bytes = readAll(path(QStringLiteral("store.xml")));
    // XML readers turn a raw CR into LF, so the store must write it in another form; the file
    // holds no CR byte, yet every string reads back with its CRs.
    EXPECT_FALSE(bytes.contains('\r'));
    // A new store reads the saved file from disk rather than from the writer's memory.
    TXMLIniFileOstrel store(path(QStringLiteral("store.xml")));
    QStringList read;
    store.ReadStrings(QStringLiteral("list"), read);
    EXPECT_EQ(read, strings);
    EXPECT_EQ(store.ReadString(QStringLiteral("s"), QString()), strings[0]);
}

TEST_F(XmlFileDocumentTest, ACharacterXmlCannotHoldIsRefusedAndNothingIsWritten)
{
    auto store = open("<root/>");
    // The texts are a control character, the noncharacter U+FFFE, a lone high surrogate and a lone
    // low surrogate.
    for (const QString& text : {QStringLiteral("a\x01"), QString(QChar(0xFFFE)), QString(QChar(0xD800)),
                                QStringLiteral("x") + QChar(0xDC00)}) {
        SCOPED_TRACE(text.toStdString());
        // Each one is refused with EXmlError.
        EXPECT_THROW(store->WriteString(QStringLiteral("s"), text), EXmlError);
    }
    // Characters beyond U+FFFF, the first and the last XML holds among them, each with a neighbour after it.
    for (const QString& text :
         {QStringLiteral("\U0001F600\t"), QStringLiteral("\U00010000\uB400"), QStringLiteral("\U0010FFFD\uFFFD")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_NO_THROW(store->WriteString(QStringLiteral("s"), text));
        // Saved, then read back from the file by a fresh store.
        store->UpdateFile();
        EXPECT_EQ(TXMLIniFileOstrel(path(QStringLiteral("store.xml"))).ReadString(QStringLiteral("s"), QString()),
                  text);
    }
}
