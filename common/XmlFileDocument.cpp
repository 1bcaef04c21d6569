#include "Ostrel64.XmlFile.h"

#include <QFileInfo>

#include "AtomicFile.h"
#include "Errors.h"
#include "RegularFileRead.h"
#include "XmlElementText.h"

namespace
{
// Whitespace-only text between elements is dropped; entities and character references are resolved, and a
// document type's own entities are never expanded.
constexpr unsigned ParseOptions = pugi::parse_default;

class TByteWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override
    {
        FBytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    QByteArray FBytes;
};

// A link is written through to the file it names, so that the link stays a link.
QString saveTarget(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

QByteArray readStoreFile(const QString& fileName)
{
    QByteArray content;
    QString error;
    if (ReadRegularFile(fileName, content, &error) != TFileReadStatus::Ok)
        throw EXmlError(error);
    return content;
}
} // namespace

TXMLIniFileOstrel::TXMLIniFileOstrel() = default;

TXMLIniFileOstrel::TXMLIniFileOstrel(const QString& fileName) : FFileName(fileName)
{
    if (!fileName.isEmpty() && QFileInfo::exists(fileName) && !QFileInfo(fileName).isDir()) {
        loadFromBytes(readStoreFile(fileName));
    } else {
        createEmpty();
        if (!fileName.isEmpty()) {
            FModified = true;
            UpdateFile();
        }
    }
    startAtRoot();
}

std::unique_ptr<TXMLIniFileOstrel> TXMLIniFileOstrel::FromBytes(const QByteArray& content)
{
    std::unique_ptr<TXMLIniFileOstrel> store(new TXMLIniFileOstrel());
    store->loadFromBytes(content);
    store->startAtRoot();
    return store;
}

TXMLIniFileOstrel::~TXMLIniFileOstrel()
{
    if (!FAutoUpdate)
        return;
    try {
        UpdateFile();
    } catch (const EXmlError& error) {
        qWarning("%s", qPrintable(error.Message()));
    }
}

void TXMLIniFileOstrel::createEmpty()
{
    pugi::xml_node declaration = FXML.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    FXML.append_child("root");
}

void TXMLIniFileOstrel::loadFromBytes(const QByteArray& content)
{
    const pugi::xml_parse_result result =
        FXML.load_buffer(content.constData(), static_cast<size_t>(content.size()), ParseOptions);
    if (!result)
        throw EXmlError(
            QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(result.description())).arg(result.offset));
    // pugixml takes several top-level elements where XML allows one.
    int elements = 0;
    for (pugi::xml_node node : FXML.children()) {
        if (node.type() == pugi::node_element)
            ++elements;
    }
    if (elements != 1)
        throw EXmlError(elements == 0 ? QStringLiteral("The document has no element")
                                      : QStringLiteral("The document has more than one document element"));
    FModified = false;
}

void TXMLIniFileOstrel::startAtRoot()
{
    FRootNode = FXML.document_element();
    FCurrentNode = FRootNode;
    FCurrentLocationPath = QStringLiteral("/");
    FAutoUpdate = true;
}

QString TXMLIniFileOstrel::RootNodeName() const
{
    return NodeName(FRootNode);
}

QByteArray TXMLIniFileOstrel::SaveToBytes() const
{
    TByteWriter writer;
    FXML.save(writer, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.FBytes;
}

void TXMLIniFileOstrel::UpdateFile()
{
    if (!FModified || FFileName.isEmpty())
        return;
    QString error;
    if (!WriteFileAtomically(saveTarget(FFileName), SaveToBytes(), {}, &error))
        throw EXmlError(error);
    FModified = false;
}
