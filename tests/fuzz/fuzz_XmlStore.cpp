// Feeds arbitrary bytes to the XML store's reader and to the byte-array text reader: every value element is
// read as every kind, lists and sections are walked, and a document that loaded must save and load again with
// the same texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QStringList>

#include "Errors.h"
#include "Ostrel64.XmlFile.h"
#include "XmlElementText.h"
#include "XmlValueText.h"

namespace
{
// Enough children to reach every reader, few enough to keep each run short.
constexpr int MaxChildrenRead = 64;
// Saving indents one tab per level, so deep documents are only saved when small.
constexpr std::size_t MaxSavedInput = 2048;

void readEveryKind(TXMLIniFileOstrel& store, const QString& tag, TXmlNode parent)
{
    try {
        store.ReadString(tag, QString(), parent);
        store.ReadExpandString(tag, QString(), parent);
        store.ReadInteger(tag, 0, parent);
        store.ReadInt64(tag, 0, parent);
        store.ReadCardinal(tag, 0, parent);
        store.ReadFloat(tag, 0, parent);
        store.ReadWindowState(tag, wsNormal, parent);
        store.GetNodeType(tag, parent);
        QStringList list;
        store.ReadStrings(tag, list, parent);
    } catch (const EXmlError&) {
        // An element where a text belongs.
    }
    for (auto read : {+[](TXMLIniFileOstrel&s, const QString&t, TXmlNode p) { s.ReadBool(t, false, p); },
                      +[](TXMLIniFileOstrel&s, const QString&t, TXmlNode p) { s.ReadCurrency(t, {}, p); },
                      +[](TXMLIniFileOstrel&s, const QString&t, TXmlNode p) { s.ReadDateTime(t, 0, p); },
                      +[](TXMLIniFileOstrel&s, const QString&t, TXmlNode p) {
                          QByteArray buffer;
                          s.ReadBinaryData(t, buffer, p);
                      }}) {
        try {
            read(store, tag, parent);
        } catch (const ETemprilError&) {
            // Conversion errors are the readers' documented answer to bad texts.
        }
    }
}

// The texts of the document element's children that hold one, in order; an empty entry for any other child.
QStringList childTexts(const TXMLIniFileOstrel& store)
{
    QStringList texts;
    int visited = 0;
    for (TXmlNode child : store.RootNode().children()) {
        if (++visited > MaxChildrenRead)
            break;
        try {
            texts.append(ElementText(child));
        } catch (const EXmlError&) {
            texts.append(QString());
        }
    }
    return texts;
}

void readStore(const QByteArray& bytes)
{
    std::unique_ptr<TXMLIniFileOstrel> store;
    try {
        store = TXMLIniFileOstrel::FromBytes(bytes);
    } catch (const EXmlError&) {
        return;
    }
    int visited = 0;
    for (TXmlNode child : store->RootNode().children()) {
        if (++visited > MaxChildrenRead)
            break;
        readEveryKind(*store, NodeName(child), {});
        if (child.first_child())
            readEveryKind(*store, NodeName(child.first_child()), child);
    }
    store->OpenNode(QStringLiteral("Language/") + NodeName(store->RootNode().first_child()), false);
    if (bytes.size() <= static_cast<qsizetype>(MaxSavedInput)) {
        // What the store writes, it must read back.
        const QByteArray saved = store->SaveToBytes();
        std::unique_ptr<TXMLIniFileOstrel> reread;
        try {
            reread = TXMLIniFileOstrel::FromBytes(saved);
        } catch (const EXmlError&) {
            std::abort();
        }
        if (childTexts(*reread) != childTexts(*store))
            std::abort();
    }
}

void readBinaryText(const QByteArray& bytes)
{
    try {
        const QByteArray buffer = TextToBinary(QString::fromUtf8(bytes));
        // Bytes written as text read back unchanged.
        if (TextToBinary(BinaryToText(buffer)) != buffer)
            std::abort();
    } catch (const EConvertError&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readStore(bytes);
    readBinaryText(bytes);
    return 0;
}
