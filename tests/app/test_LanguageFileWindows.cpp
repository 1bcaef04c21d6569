/*
 * Tests that language files translate the tool's four windows alike, whatever their encoding, and
 * that a saved window loads back into a fresh one. Each check builds a window from windowKinds,
 * applies a file with LoadLanguageForm and flattens it with textsOf into one string, so that two
 * windows compare with a single EXPECT_EQ. namesIn, formElementNames and leafTexts read language
 * and layout files with QXmlStreamReader. The fixture's message hook records each box's text in
 * boxes instead of showing it, so each test can check which boxes came up and how many.
 */
#include "AccountListFormUnit.h"
#include "GuidInputFormUnit.h"
#include "MessageDlgCenter.h"
#include "Ostrel64.Language.h"
#include "OstrelCustomScheme.h"
#include "SetTimestampFormUnit.h"
#include "SetupFormUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace
{
// TEMPRIL_SOURCE_DIR comes from the build; the sample is the Japanese language file in the source
// tree.
const QString SourceDir = QStringLiteral(TEMPRIL_SOURCE_DIR);
const QString Sample = SourceDir + QStringLiteral("/app/lang/ja/tempril.lang");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty array rather than failing here, so the callers' checks
    // see no texts or names.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void appendTabTexts(QTabWidget* tabs, const QString& name, QStringList& texts)
{
    // Caption and tooltip share one line, split by '|', so a change to either shows up in the
    // comparison.
    for (int page = 0; page < tabs->count(); ++page)
        texts << name + tabs->tabText(page) + QLatin1Char('|') + tabs->tabToolTip(page);
}

void appendColumnCaptions(QTreeWidget* list, const QString& name, QStringList& texts)
{
    for (int column = 0; column < list->columnCount(); ++column)
        texts << name + list->headerItem()->text(column);
}

// Every text that the window shows, each on a line with the name of the widget or action that shows it.
std::string textsOf(QWidget& window)
{
    // The title leads the list without a widget name.
    QStringList texts{window.windowTitle()};
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = widget->objectName() + QLatin1Char(':');
        // The checks are separate ifs, not else-ifs, so a widget that matches several casts adds a
        // line for each.
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << name + label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << name + button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << name + group->title();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << name + edit->text();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            texts << name + memo->toPlainText();
        if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << name + menu->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            appendTabTexts(tabs, name, texts);
        if (auto* list = qobject_cast<QTreeWidget*>(widget))
            appendColumnCaptions(list, name, texts);
        // Every widget adds its tooltip line, even an empty one, so the number of lines follows
        // the number of children.
        texts << name + widget->toolTip();
    }
    for (QAction* action : window.findChildren<QAction*>())
        texts << action->objectName() + QLatin1Char(':') + action->text();
    return texts.join(QLatin1Char('\n')).toStdString();
}

// The element names of an XML file, or the "name" attributes of a form layout's widgets and actions.
QSet<QString> namesIn(const QString& path, bool layoutNames)
{
    QSet<QString> names;
    QXmlStreamReader reader(readAll(path));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        names.insert(layoutNames ? reader.attributes().value(QLatin1String("name")).toString()
                                 : reader.name().toString());
    }
    // A parse error is a nonfatal failure naming the file; the names read up to it are still
    // returned.
    EXPECT_FALSE(reader.hasError()) << path.toStdString();
    return names;
}

// The element names below the form's section of a language file.
QStringList formElementNames(const QString& path, const QString& formName)
{
    QStringList names;
    QXmlStreamReader reader(readAll(path));
    // inForm is the depth below the first element named formName, and 0 outside it. For
    // <SetupForm><A><B/></A></SetupForm>, A is read at depth 1 and B at depth 2, giving A and B
    // but not SetupForm itself.
    int inForm = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && (inForm > 0 || reader.name() == formName)) {
            // The old value is tested, so the form's own element, met at 0, is counted but not
            // listed.
            if (inForm++ > 0)
                names << reader.name().toString();
        } else if (reader.isEndElement() && inForm > 0) {
            --inForm;
        }
    }
    return names;
}

// The texts of the elements that hold no element, by their path.
QMap<QString, QString> leafTexts(const QString& path)
{
    QMap<QString, QString> texts;
    QXmlStreamReader reader(readAll(path));
    QStringList open;
    QString text;
    // leaf stays true from an element's start until a child starts, so an element that holds
    // children is never recorded once its first child has ended.
    bool leaf = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open << reader.name().toString();
            // Text is cleared at each start, so a leaf keeps only its own characters.
            text.clear();
            leaf = true;
        } else if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            if (leaf)
                texts.insert(open.join(QLatin1Char('/')), text);
            leaf = false;
            open.removeLast();
        }
    }
    return texts;
}

// A form's element name in language files, with a factory that makes a fresh window of that form.
struct TWindowKind
{
    const char* FormName;
    std::function<std::unique_ptr<QWidget>()> Make;
};

class LanguageFileWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Answering mrOk keeps any box from waiting for a user while its text is recorded.
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            boxes.append(request.Msg);
            return mrOk;
        });
    }
    void TearDown() override { SetMessageDlgHook({}); }

    std::vector<TWindowKind> windowKinds()
    {
        return {
            {"GuidInputForm", [] { return std::make_unique<TGuidInputForm>(); }},
            {"SetTimestampForm",
             [] {
                 auto form = std::make_unique<TSetTimestampForm>(nullptr, QStringLiteral("guid"));
                 // The window is not deleted on close, since the unique_ptr that holds it deletes
                 // it.
                 form->setAttribute(Qt::WA_DeleteOnClose, false);
                 return form;
             }},
            {"AccountListForm",
             [this] {
                 // The Accounts dialog works on the fixture's main form's list and scheme, so that
                 // form must outlive it.
                 return std::make_unique<TAccountListForm>(mainForm.EvernoteFinderList, *mainForm.CustomScheme,
                                                           &mainForm);
             }},
            {"SetupForm", [] { return std::make_unique<TSetupForm>(); }},
        };
    }

    // The texts of a fresh window after the language file at path was applied to it.
    std::string textsUnder(const TWindowKind& kind, const QString& path)
    {
        const std::unique_ptr<QWidget> window = kind.Make();
        LoadLanguageForm(window.get(), path, QString());
        return textsOf(*window);
    }

    TGuidInputForm mainForm;
    // The temporary directory and every file written in it go when the fixture ends.
    QTemporaryDir dir;
    QStringList boxes;
};

QByteArray withDeclaredEncoding(const QString& text, const char* encoding)
{
    QString declared = text;
    // The replacement needs the exact lowercase declaration encoding="utf-8"; the first test
    // asserts the sample has it.
    declared.replace(QStringLiteral("encoding=\"utf-8\""),
                     QStringLiteral("encoding=\"%1\"").arg(QLatin1String(encoding)));
    QStringEncoder encoder(encoding);
    // These checks fail without stopping, so the bytes are still returned and the test goes on.
    EXPECT_TRUE(encoder.isValid()) << encoding;
    QByteArray bytes = encoder.encode(declared);
    EXPECT_FALSE(encoder.hasError()) << encoding;
    return bytes;
}
} // namespace

TEST_F(LanguageFileWindowsTest, TheSampleInEveryEncodingTranslatesTheWindowsAlike)
{
    const QByteArray utf8 = readAll(Sample);
    const QString text = QString::fromUtf8(utf8);
    ASSERT_TRUE(text.contains(QStringLiteral("encoding=\"utf-8\"")));
    struct Copy
    {
        const char* Name;
        QByteArray Bytes;
    };
    // The byte-order marks are prefixed by hand; the UTF-16BE copy has none, so only its
    // declaration tells its encoding.
    const Copy copies[] = {
        {"UTF-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + utf8},
        {"Shift_JIS", withDeclaredEncoding(text, "Shift_JIS")},
        {"EUC-JP", withDeclaredEncoding(text, "EUC-JP")},
        {"UTF-16LE with byte-order mark", QByteArray("\xFF\xFE") + withDeclaredEncoding(text, "UTF-16LE")},
        {"UTF-16BE declared, no byte-order mark", withDeclaredEncoding(text, "UTF-16BE")},
    };
    const QString reference = dir.filePath(QStringLiteral("utf8.lang"));
    // The plain UTF-8 copy gives the reference texts that every other encoding must match.
    QFile(Sample).copy(reference);
    for (const TWindowKind& kind : windowKinds()) {
        SCOPED_TRACE(kind.FormName);
        const std::string translated = textsUnder(kind, reference);
        // The translated texts must differ from the designed ones; otherwise the equality checks
        // below would pass even if nothing were loaded.
        EXPECT_NE(translated, textsOf(*kind.Make()));
        for (const Copy& copy : copies) {
            SCOPED_TRACE(copy.Name);
            // Each copy's file is named by its description.
            const QString path = dir.filePath(QLatin1String(copy.Name));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(copy.Bytes);
            file.close();
            EXPECT_EQ(textsUnder(kind, path), translated);
        }
    }
    // No encoding here may bring up a box.
    EXPECT_EQ(boxes, QStringList());
}

TEST_F(LanguageFileWindowsTest, AnEncodingThatNoConverterKnowsGivesTheBox)
{
    const QString path = dir.filePath(QStringLiteral("unknown.lang"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString::fromUtf8(readAll(Sample))
                   .replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"x-unknown\""))
                   .toUtf8());
    file.close();
    for (const TWindowKind& kind : windowKinds()) {
        SCOPED_TRACE(kind.FormName);
        boxes.clear();
        const std::string designed = textsOf(*kind.Make());
        // A file whose encoding nothing converts leaves every designed text as it was and brings
        // up exactly one box, which starts with the file's path and a CRLF and names the encoding.
        EXPECT_EQ(textsUnder(kind, path), designed);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(path + QStringLiteral("\r\n")));
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("x-unknown"))) << boxes[0].toStdString();
    }
}

TEST_F(LanguageFileWindowsTest, ASavedWindowLoadsBackIntoAFreshOneWithDesignedElementsOnly)
{
    const QSet<QString> sampleNames = namesIn(Sample, false);
    const QMap<QString, QString> sampleTexts = leafTexts(Sample);
    // List elements such as Count or Item12 may be written although no layout names them.
    static const QRegularExpression listMember(QStringLiteral("^(Count|Item\\d+)$"));
    for (const TWindowKind& kind : windowKinds()) {
        SCOPED_TRACE(kind.FormName);
        const QString saved = dir.filePath(QLatin1String(kind.FormName));
        // One window of a kind at a time: the Accounts dialog serves the hand-back alone.
        std::unique_ptr<QWidget> translated = kind.Make();
        LoadLanguageForm(translated.get(), Sample, QString());
        // The translated window is written to saved, then deleted before a fresh one loads that
        // file.
        EXPECT_TRUE(TOstrelLanguage(translated.get(), saved, QString()).Save());
        const std::string shown = textsOf(*translated);
        translated.reset();
        EXPECT_EQ(textsUnder(kind, saved), shown);
        // A window translated by the sample writes the sample's texts back, the link's caption among them.
        const QMap<QString, QString> savedTexts = leafTexts(saved);
        for (auto text = savedTexts.cbegin(); text != savedTexts.cend(); ++text) {
            // Only paths that the sample also has are compared; paths that only the saved file has
            // are not checked.
            if (sampleTexts.contains(text.key())) {
                EXPECT_EQ(text.value().toStdString(), sampleTexts[text.key()].toStdString())
                    << text.key().toStdString();
            }
        }

        const QString layout = SourceDir + QStringLiteral("/app/%1.ui").arg(QLatin1String(kind.FormName));
        // An element name is allowed if the form's .ui layout names it as a widget or action, or
        // if the sample uses it anywhere.
        const QSet<QString> designed = namesIn(layout, true) + sampleNames;
        const QStringList written = formElementNames(saved, QLatin1String(kind.FormName));
        EXPECT_FALSE(written.isEmpty());
        for (const QString& name : written)
            EXPECT_TRUE(designed.contains(name) || listMember.match(name).hasMatch()) << name.toStdString();
    }
    EXPECT_EQ(boxes, QStringList());
}

TEST_F(LanguageFileWindowsTest, TheProfileLinkIsSavedAsItsCaptionAndShownAsALinkWhateverTheFile)
{
    const QString saved = dir.filePath(QStringLiteral("setup.lang"));
    TSetupForm dialog;
    EXPECT_TRUE(TOstrelLanguage(&dialog, saved, QString()).Save());
    const QString captionPath =
        QStringLiteral("root/Language/SetupForm/PageControl1/TabSheet4/ProfileLinkLabel/Caption");
    // Even after the reader decodes entities, the caption read back still begins with "&amp;"
    // before the accelerator letter.
    EXPECT_EQ(leafTexts(saved).value(captionPath).toStdString(), "&amp;Open Profile Folder");

    LoadLanguageForm(&dialog, Sample, QString());
    auto* link = dialog.findChild<QLabel*>(QStringLiteral("ProfileLinkLabel"));
    // The sample's caption is shown wrapped in a link, with the accelerator letter underlined
    // instead of marked by '&'.
    EXPECT_EQ(link->text().toStdString(), "<a href=\"#\">プロファイル フォルダーを開く(<u>O</u>)</a>");
    auto* shortcut = link->findChild<QShortcut*>(QStringLiteral("ProfileLinkShortcut"));
    ASSERT_NE(shortcut, nullptr);
    // The accelerator becomes an Alt+O shortcut that is a child of the label.
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_EQ(boxes, QStringList());
}
