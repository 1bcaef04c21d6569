#include "Ostrel64.XmlFile.h"

#include "Errors.h"
#include "XmlElementText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class XmlFileDocumentTest : public testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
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
    ASSERT_TRUE(store->OpenNode(QStringLiteral("/Language"), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/"));
    EXPECT_TRUE(store->OpenNode(QString(), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/"));
    ASSERT_TRUE(store->OpenNode(QStringLiteral("Dialog"), false));
    ASSERT_TRUE(store->OpenNode(QStringLiteral("Dialog"), false));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/Language/Dialog/Dialog/"));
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
    EXPECT_FALSE(store->Modified());
}

TEST_F(XmlFileDocumentTest, CreatingAPathStopsAtAStepThatIsNoElementName)
{
    auto store = open("<root/>");
    for (const char* bad : {"/x//y/", "/x/./y", "/x/../y", "/x/1st/y", "/x/a b/y", "/x/<y>/z"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(store->OpenNode(QLatin1String(bad), true), EXmlError);
        EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/"));
    }
    // The step before the bad one stays appended, once.
    QStringList names;
    store->GetNodeNames(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("x")});
    EXPECT_TRUE(store->OpenNode(QStringLiteral("/x/y/z"), true));
    EXPECT_EQ(store->CurrentLocationPath(), QStringLiteral("/x/y/z/"));
}

TEST_F(XmlFileDocumentTest, NodeOperationsUseTheFirstOfTwinsAndAppendAtTheEnd)
{
    auto store = open("<root><a>1</a><b/><a>2</a></root>");
    EXPECT_EQ(store->ReadString(QStringLiteral("a"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(store->DeleteNode(QStringLiteral("a")));
    EXPECT_EQ(store->ReadString(QStringLiteral("a"), QString()), QStringLiteral("2"));
    EXPECT_TRUE(store->DeleteNode(QStringLiteral("missing")));
    ASSERT_TRUE(store->CreateNode(QStringLiteral("b")));
    EXPECT_EQ(store->CreateNodeOrExists(QStringLiteral("b")), store->ChildNodeByName(QStringLiteral("b")));
    EXPECT_FALSE(store->CreateNode(QStringLiteral("no name")));
    EXPECT_FALSE(store->CreateNodeOrExists(QString()));
    QStringList names{QStringLiteral("kept")};
    store->GetNodeNames(names);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("kept"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(store->ChildNodesCount(), 3);
    EXPECT_EQ(NodeName(store->ChildNodes(2)), QStringLiteral("b"));
    EXPECT_THROW(store->ChildNodes(3), EXmlError);
}

TEST_F(XmlFileDocumentTest, FreeingSavesOnlyWhenAutoUpdateAndChanged)
{
    const QByteArray handWritten = "<root>\n  <a>kept   as written</a>\n</root>\n";
    open(handWritten).reset();
    EXPECT_EQ(readAll(path(QStringLiteral("store.xml"))), handWritten);
    {
        auto store = open(handWritten);
        store->SetAutoUpdate(false);
        store->OpenNode(QStringLiteral("/x/y"), true);
    }
    EXPECT_EQ(readAll(path(QStringLiteral("store.xml"))), handWritten);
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
    EXPECT_THROW(TXMLIniFileOstrel{fifo}, EXmlError);
    EXPECT_THROW(TXMLIniFileOstrel{QStringLiteral("/dev/zero")}, EXmlError);
    // A folder is no file: the store tries to create one there and cannot.
    EXPECT_THROW(TXMLIniFileOstrel{dir.path()}, EXmlError);
    EXPECT_THROW(TXMLIniFileOstrel{path(QStringLiteral("missing/store.xml"))}, EXmlError);
}

TEST_F(XmlFileDocumentTest, DeeplyNestedDocumentsNeitherOverflowNorFail)
{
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
    store->SetAutoUpdate(false);
    ASSERT_TRUE(store->OpenNode(deepPath + QStringLiteral("/e"), true));
    EXPECT_TRUE(store->NodeExists(deepPath + QStringLiteral("/e")));
}

TEST_F(XmlFileDocumentTest, EntitiesAndCdataGiveTheirText)
{
    auto store = open("<!DOCTYPE root [<!ENTITY big \"expanded\">]>"
                      "<root><a>x &amp;amp; &#x41;&lt;</a><b><![CDATA[<b> &amp; \"]]></b><c>&big;</c></root>");
    EXPECT_EQ(store->ReadString(QStringLiteral("a"), QString()), QStringLiteral("x & A<"));
    EXPECT_EQ(store->ReadString(QStringLiteral("b"), QString()), QStringLiteral("<b> & \""));
    // A document type's own entities are never expanded.
    EXPECT_EQ(store->ReadString(QStringLiteral("c"), QString()), QStringLiteral("&big;"));
}

TEST_F(XmlFileDocumentTest, AnElementWhereATextIsExpectedRaises)
{
    auto store = open("<root><list><Count>1</Count></list><mixed>a<i/>b</mixed></root>");
    EXPECT_THROW(store->ReadString(QStringLiteral("list"), QString()), EXmlError);
    EXPECT_THROW(store->ReadInteger(QStringLiteral("mixed"), 0), EXmlError);
    EXPECT_THROW(store->WriteString(QStringLiteral("list"), QStringLiteral("x")), EXmlError);
    EXPECT_EQ(store->ReadInteger(QStringLiteral("Count"), 0, store->ChildNodeByName(QStringLiteral("list"))), 1);
}
