// What the store writes back of a file it read: line ends in every place, and references to entities.
#include "Ostrel64.XmlFile.h"

#include "Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_ in a void helper returns only from the helper, so a failed write is reported but the
// calling test goes on with the case.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

// Every node below the given one, in document order, with its kind, name, value and attributes: all that a
// reader of the document can see.
std::string describe(pugi::xml_node node, int depth = 0)
{
    std::string out;
    for (pugi::xml_node child : node.children()) {
        // One line per node, indented a space per level, with the type shown as pugi's enum
        // number: an element s holding one gives "2 <s> []" and, a level deeper, "3 <> [one]".
        out += std::string(static_cast<size_t>(depth), ' ') + std::to_string(child.type()) + " <" + child.name() +
               "> [" + child.value() + "]";
        for (pugi::xml_attribute attribute : child.attributes())
            out += std::string(" ") + attribute.name() + "=[" + attribute.value() + "]";
        out += "\n" + describe(child, depth + 1);
    }
    return out;
}

class XmlFileRewriteTest : public testing::Test
{
protected:
    QString file() const { return dir.filePath(QStringLiteral("store.xml")); }

    QTemporaryDir dir;
};
} // namespace

TEST_F(XmlFileRewriteTest, ACrLfFileIsRewrittenSoThatItLoadsAgainWithTheSameContent)
{
    struct Case
    {
        const char* Place;
        QByteArray Content;
        QByteArray Rewritten;
    };
    // Each file gains the value n when it is rewritten.
    const QByteArray added = "\t<n Type=\"int\">1</n>\n</root>\n";
    // The expected bytes show where line ends survive. The declaration's breaks become spaces, and
    // the document type subset and instructions keep CR LF verbatim. Texts and CDATA get LF. A raw
    // break in an attribute becomes a space, while &#13; and &#10; stay references. Every other
    // line end is LF, and elements are re-indented with tabs.
    const Case cases[] = {
        {"declaration", "<?xml version=\"1.0\"\r\n encoding=\"utf-8\"\r\n standalone=\"yes\"?>\r\n<root/>\r\n",
         "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<root>\n" + added},
        {"document type", "<!DOCTYPE root [\r\n<!ELEMENT root ANY>\r\n<!-- in the subset -->\r\n]>\r\n<root/>\r\n",
         "<!DOCTYPE root [\r\n<!ELEMENT root ANY>\r\n<!-- in the subset -->\r\n]>\n<root>\n" + added},
        {"instruction", "<?editor one\r\ntwo?>\r\n<root>\r\n<?inner three\r\nfour?>\r\n</root>\r\n",
         "<?editor one\r\ntwo?>\n<root>\n\t<?inner three\r\nfour?>\n" + added},
        // A reader normalises a comment's line ends, as it does a text's.
        {"comment", "<!-- one\r\ntwo -->\r\n<root>\r\n<!-- three\r\nfour -->\r\n</root>\r\n",
         "<!-- one\ntwo -->\n<root>\n\t<!-- three\nfour -->\n" + added},
        {"text", "<root>\r\n<s>one\r\ntwo&#13;three&#13;&#10;four</s>\r\n</root>\r\n",
         "<root>\n\t<s>one\ntwo&#13;three&#13;\nfour</s>\n" + added},
        {"CDATA section", "<root>\r\n<s><![CDATA[one\r\ntwo]]></s>\r\n</root>\r\n",
         "<root>\n\t<s><![CDATA[one\ntwo]]></s>\n" + added},
        {"attribute", "<root>\r\n<s a=\"one\r\ntwo&#13;&#10;three&#9;\">v</s>\r\n</root>\r\n",
         "<root>\n\t<s a=\"one two&#13;&#10;three&#9;\">v</s>\n" + added},
        {"every place",
         "<?xml version=\"1.0\"\r\n encoding=\"utf-8\"?>\r\n<!DOCTYPE root [\r\n<!ELEMENT root ANY>\r\n]>\r\n"
         "<?editor one\r\ntwo?>\r\n<!-- three\r\nfour -->\r\n<root>\r\n<s a=\"five\r\nsix\">seven&#13;\r\n</s>\r\n"
         "</root>\r\n",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE root [\r\n<!ELEMENT root ANY>\r\n]>\n"
         "<?editor one\r\ntwo?>\n<!-- three\nfour -->\n<root>\n\t<s a=\"five six\">seven&#13;\n</s>\n" +
             added},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Place);
        writeAll(file(), c.Content);
        auto store = std::make_unique<TXMLIniFileOstrel>(file());
        const QString text = store->ReadString(QStringLiteral("s"), QString());
        store->WriteInteger(QStringLiteral("n"), 1);
        // Taken after the write and before saving, so it includes n and is the tree the saved file
        // must reproduce.
        const std::string written = describe(store->XMLDocument());
        ASSERT_NO_THROW(store->UpdateFile());
        EXPECT_EQ(readAll(file()).toStdString(), c.Rewritten.toStdString());

        // Destroying the store first lets any write it makes on destruction land before the
        // reload; the last test in this file relies on such a write.
        store.reset();
        std::unique_ptr<TXMLIniFileOstrel> reread;
        // If loading throws, reread stays null and the rest of the case is skipped.
        EXPECT_NO_THROW(reread = std::make_unique<TXMLIniFileOstrel>(file()));
        if (!reread)
            continue;
        EXPECT_EQ(describe(reread->XMLDocument()), written);
        EXPECT_EQ(reread->ReadString(QStringLiteral("s"), QString()), text);
    }
}

TEST_F(XmlFileRewriteTest, AReferenceToAnEntityOtherThanXmlsOwnIsRefusedNamingItsLine)
{
    struct Case
    {
        const char* Where;
        QByteArray Content;
        const char* Line;
        const char* Reference;
    };
    const Case cases[] = {
        {"text, declared inside",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE root [\r\n<!ENTITY co \"Company\">\r\n]>\r\n<root>\r\n"
         "<name>&co; Ltd</name>\r\n</root>\r\n",
         "line 6", "&co;"},
        {"attribute", "<!DOCTYPE root [<!ENTITY co \"Company\">]>\n<root>\n<a x=\"&amp; &co;\"/></root>", "line 3",
         "&co;"},
        {"markup in the entity", "<!DOCTYPE root [<!ENTITY b \"<b>x</b>\">]>\n\n\n<root>&#38; &b;</root>", "line 4",
         "&b;"},
        {"outside file", "<!DOCTYPE root [<!ENTITY e SYSTEM \"e.txt\">]><root>\r&e;</root>", "line 2", "&e;"},
        {"outside document type", "<!DOCTYPE root SYSTEM \"names.dtd\">\n<root>&lt;&ext;</root>", "line 2", "&ext;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        writeAll(file(), c.Content);
        try {
            TXMLIniFileOstrel store(file());
            ADD_FAILURE() << "read";
        } catch (const EXmlError& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.Line))) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.Reference))) << error.Message().toStdString();
        }
        // A refused load leaves the file untouched, and the same bytes are refused when loaded
        // from memory as well.
        EXPECT_EQ(readAll(file()), c.Content);
        EXPECT_THROW(TXMLIniFileOstrel::FromBytes(c.Content), EXmlError);
    }
}

TEST_F(XmlFileRewriteTest, XmlsOwnEntitiesAndTextsThatOnlyLookLikeReferencesAreKept)
{
    // The subset redeclares lt, which loading accepts. &co; never occurs as a reference, only
    // inside CDATA, a comment, an instruction and the escaped text &amp;co;.
    const QByteArray prolog = "<!DOCTYPE root [\n<!ENTITY co \"Company\">\n<!ENTITY lt \"&#38;#60;\">\n]>\n";
    writeAll(file(), prolog + "<root>\n<s>&amp;co; &lt;&#38;</s>\n<c><![CDATA[&co;]]></c>\n"
                              "<!-- &co; -->\n<?pi &co;?>\n<a x=\"&amp;co;&quot;&apos;\"/>\n</root>\n");
    {
        TXMLIniFileOstrel store(file());
        EXPECT_EQ(store.ReadString(QStringLiteral("s"), QString()), QStringLiteral("&co; <&"));
        EXPECT_EQ(store.ReadString(QStringLiteral("c"), QString()), QStringLiteral("&co;"));
        // No UpdateFile here: the file is written when the store is destroyed at the end of the
        // block.
        store.WriteInteger(QStringLiteral("n"), 1);
    }
    // The prolog comes back byte for byte, &#38; is rewritten as &amp;, &apos; becomes a plain
    // quote, and the empty element gains a space before "/>".
    EXPECT_EQ(readAll(file()).toStdString(),
              (prolog + "<root>\n\t<s>&amp;co; &lt;&amp;</s>\n\t<c><![CDATA[&co;]]></c>\n\t<!-- &co; -->\n"
                        "\t<?pi &co;?>\n\t<a x=\"&amp;co;&quot;'\" />\n\t<n Type=\"int\">1</n>\n</root>\n")
                  .toStdString());
    EXPECT_EQ(TXMLIniFileOstrel(file()).ReadString(QStringLiteral("s"), QString()), QStringLiteral("&co; <&"));
}
