#include "Ostrel64.XmlFile.h"

#include <QFileInfo>

#include "AtomicFile.h"
#include "Errors.h"
#include "RegularFileRead.h"
#include "XmlElementText.h"
#include "XmlFileText.h"

namespace
{
// Whitespace-only text between elements is dropped; XML's own entities and character references are resolved
// (a reference to any other entity is refused before). The declaration, comments, processing instructions and
// the document type stay in the document, so that a rewrite keeps them.
constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// The document is written as UTF-8 whatever encoding it was read in, so a declaration names that.
void declareUtf8(pugi::xml_document& document)
{
    const pugi::xml_node declaration = document.first_child();
    if (declaration.type() != pugi::node_declaration)
        return;
    pugi::xml_attribute encoding = declaration.attribute("encoding");
    if (encoding && QByteArray(encoding.value()).compare("utf-8", Qt::CaseInsensitive) != 0)
        encoding.set_value("utf-8");
}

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
    const QString text = DecodeXmlFile(content);
    CheckWellFormedXml(text);
    const QByteArray utf8 = text.toUtf8();
    CheckNoOwnEntityReferences(utf8);
    const pugi::xml_parse_result result =
        FXML.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), ParseOptions, pugi::encoding_utf8);
    if (!result)
        throw EXmlError(
            QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(result.description())).arg(result.offset));
    declareUtf8(FXML);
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
    return XmlDocumentBytes(FXML);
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
