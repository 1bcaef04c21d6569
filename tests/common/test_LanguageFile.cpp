/*
 * Tests loading form texts and single strings from a language file, saving them back, and how
 * unreadable files are reported. LoadLanguageForm walks the elements under Language/TestForm and
 * matches nested elements to nested controls by object name. LoadLanguageString looks up one key
 * under a slash-separated path and falls back to its default. The fixture hooks the message dialog
 * so each error request is collected in boxes and answered with OK, and TearDown removes the hook;
 * tests count boxes to see how often a fault was reported. writeForm wraps its content in the XML
 * declaration and the root, Language and TestForm elements.
 */
#include "Ostrel64.Language.h"

#include "ApplicationObject.h"
#include "LanguageTestForm.h"
#include "MessageDlgCenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class LanguageFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            boxes.append(request);
            return mrOk;
        });
        // Only the path is set; a test that wants no file leaves it unwritten.
        file = dir.filePath(QStringLiteral("Tempril.lang"));
    }
    void TearDown() override { SetMessageDlgHook({}); }

    void writeFile(const QByteArray& content)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    void writeForm(const QByteArray& formContent)
    {
        writeFile("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><Language><TestForm>" + formContent +
                  "</TestForm></Language></root>");
    }
    QString lookUp(const char* path, const char* key)
    {
        return LoadLanguageString(file, QLatin1String(path), QLatin1String(key), QStringLiteral("default"));
    }

    QTemporaryDir dir;
    QString file;
    QList<TMessageDlgRequest> boxes;
};
} // namespace

TEST_F(LanguageFileTest, TranslatesEveryKindOfControlAndMenu)
{
    // &amp;amp; parses to &amp;, which the loader decodes once more, so the button ends as Button
    // & JA; each Count decides how many items are read.
    writeForm("<Caption>Form JA</Caption>"
              "<Group><Caption>Group JA</Caption><Check><Caption>Check JA</Caption></Check></Group>"
              "<Edit><Text>typed</Text><Hint>Tip JA</Hint></Edit>"
              "<List><ColumnCaption><Count>2</Count><Item0>A JA</Item0><Item1>B JA</Item1></ColumnCaption></List>"
              "<Combo><ListItem><Count>3</Count><Item0>1</Item0><Item1>2</Item1><Item2>3</Item2></ListItem></Combo>"
              "<Pages><Page><Caption>Page JA</Caption><Button><Caption>Button &amp;amp; JA</Caption></Button></Page>"
              "</Pages>"
              "<Radio><Caption>Radio JA</Caption><ListItem><Count>1</Count><Item0>r JA</Item0></ListItem></Radio>"
              "<Menu><mn_File><Caption>File JA</Caption><mn_Open><Caption>Open JA</Caption></mn_Open>"
              "<mn_Close><Caption>Close JA</Caption></mn_Close></mn_File></Menu>"
              "<Popup><pop_A><Caption>A JA</Caption></pop_A></Popup>");
    TLanguageTestForm form;
    LoadLanguageForm(&form, file, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form JA"));
    EXPECT_EQ(form.Group->title(), QStringLiteral("Group JA"));
    EXPECT_EQ(form.Check->text(), QStringLiteral("Check JA"));
    // An empty designed text is never translated; a hint is.
    EXPECT_EQ(form.Edit->text(), QString());
    EXPECT_EQ(form.Edit->toolTip(), QStringLiteral("Tip JA"));
    EXPECT_EQ(form.List->headerItem()->text(0), QStringLiteral("A JA"));
    EXPECT_EQ(form.List->headerItem()->text(1), QStringLiteral("B JA"));
    // Count 2 leaves the third column as designed.
    EXPECT_EQ(form.List->headerItem()->text(2), QStringLiteral("C"));
    // The combo's two designed items are replaced by the three listed, not added to.
    EXPECT_EQ(form.Combo->count(), 3);
    EXPECT_EQ(form.Combo->itemText(2), QStringLiteral("3"));
    EXPECT_EQ(form.Pages->tabText(0), QStringLiteral("Page JA"));
    EXPECT_EQ(form.Button->text(), QStringLiteral("Button & JA"));
    EXPECT_EQ(form.Radio->title(), QStringLiteral("Radio JA"));
    EXPECT_EQ(form.Radio->Items(), QStringList{QStringLiteral("r JA")});
    EXPECT_EQ(form.FileMenu->title(), QStringLiteral("File JA"));
    EXPECT_EQ(form.Open->text(), QStringLiteral("Open JA"));
    // A menu item's caption is translated even when it is empty.
    EXPECT_EQ(form.Close->text(), QStringLiteral("Close JA"));
    EXPECT_EQ(form.PopItem->text(), QStringLiteral("A JA"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LanguageFileTest, MissingElementsLeaveTextsAndShieldWhatIsInside)
{
    // Check stands directly under TestForm, but on the form it sits inside Group, so its element
    // is never found.
    writeForm("<Check><Caption>not reached</Caption></Check>"
              "<List><ColumnCaption><Count>4</Count><Item0>1</Item0><Item1>2</Item1><Item2>3</Item2><Item3>4</Item3>"
              "</ColumnCaption></List>"
              "<Combo><ListItem><Count>0</Count></ListItem></Combo>"
              "<Menu><mn_File><mn_Open><Caption>Open JA</Caption></mn_Open></mn_File></Menu>");
    TLanguageTestForm form;
    LoadLanguageForm(&form, file, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Designed"));
    EXPECT_EQ(form.Check->text(), QStringLiteral("Check"));
    // Count 4 on three columns: the first three items are used, and no column is added.
    EXPECT_EQ(form.List->headerItem()->text(2), QStringLiteral("3"));
    EXPECT_EQ(form.List->columnCount(), 3);
    // Count 0 empties the combo.
    EXPECT_EQ(form.Combo->count(), 0);
    // mn_File without a Caption keeps its designed title, while its child mn_Open is still
    // translated.
    EXPECT_EQ(form.FileMenu->title(), QStringLiteral("&File"));
    EXPECT_EQ(form.Open->text(), QStringLiteral("Open JA"));
}

TEST_F(LanguageFileTest, AnElementWhereATextOrListBelongsCountsAsMissing)
{
    // A caption holding an element, alone or beside text, is skipped, and so is a Count or an item
    // holding one; Group's plain caption beside them still applies.
    writeForm("<Caption><b>x</b></Caption><Group><Caption>G</Caption><Check><Caption>C<i/></Caption></Check></Group>"
              "<Combo><ListItem><Count><n/></Count></ListItem></Combo>"
              "<List><ColumnCaption><Count>1</Count><Item0><x/></Item0></ColumnCaption></List>");
    TLanguageTestForm form;
    LoadLanguageForm(&form, file, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Designed"));
    EXPECT_EQ(form.Group->title(), QStringLiteral("G"));
    EXPECT_EQ(form.Check->text(), QStringLiteral("Check"));
    EXPECT_EQ(form.Combo->count(), 2);
    EXPECT_EQ(form.List->headerItem()->text(0), QStringLiteral("A"));
    // The same holds for a single string looked up by key.
    writeFile("<root><Language><Dialog><UserNotMatch><p/></UserNotMatch></Dialog></Language></root>");
    EXPECT_EQ(lookUp("Dialog", "UserNotMatch"), QStringLiteral("default"));
}

TEST_F(LanguageFileTest, MessageTexts)
{
    writeFile("<root><Language><Dialog><UserNotMatch>&lt;別人&gt; &amp;amp;</UserNotMatch>"
              "<CData><![CDATA[&quot;<x>&quot;]]></CData><Mixed>a<![CDATA[b]]></Mixed></Dialog>"
              "<a><b><Key>deep</Key></b></a></Language></root>");
    // The loader decodes entities a second time after the XML reader: &amp;amp; ends as &, and
    // &quot; inside CDATA, which the reader leaves as it is, becomes a quote.
    EXPECT_EQ(lookUp("Dialog", "UserNotMatch"), QStringLiteral("<別人> &"));
    EXPECT_EQ(lookUp("Dialog", "CData"), QStringLiteral("\"<x>\""));
    // A text and a CDATA section side by side are no single text.
    EXPECT_EQ(lookUp("Dialog", "Mixed"), QStringLiteral("default"));
    EXPECT_EQ(lookUp("Dialog", "OAuthStart"), QStringLiteral("default"));
    EXPECT_EQ(lookUp("String", "UserNotMatch"), QStringLiteral("default"));
    // Path segments are matched literally: a/b reaches the nested key, while an empty segment, .
    // or .. finds nothing.
    EXPECT_EQ(lookUp("a/b", "Key"), QStringLiteral("deep"));
    EXPECT_EQ(lookUp("a//b", "Key"), QStringLiteral("default"));
    EXPECT_EQ(lookUp("a/./b", "Key"), QStringLiteral("default"));
    EXPECT_EQ(lookUp("a/b/..", "Key"), QStringLiteral("default"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LanguageFileTest, WithoutAFileNothingChangesAndNothingIsShown)
{
    TLanguageTestForm form;
    // A missing file is no error: nothing changes and no box is collected.
    LoadLanguageForm(&form, file, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Designed"));
    EXPECT_EQ(lookUp("Dialog", "UserNotMatch"), QStringLiteral("default"));
    // A folder in the file's place is no file either.
    ASSERT_TRUE(QDir().mkpath(file));
    LoadLanguageForm(&form, file, QString());
    EXPECT_EQ(lookUp("Dialog", "UserNotMatch"), QStringLiteral("default"));
    EXPECT_TRUE(boxes.isEmpty());
    // Nothing is written into the folder standing in the file's place.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tempril.lang/root"))));
}

TEST_F(LanguageFileTest, AFileThatCannotBeOpenedIsReportedAtEveryUse)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.lang"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile("not xml");
    // Text that is not XML, a FIFO and an endless device all count as unreadable, and both calls
    // still return.
    for (const QString& path : {file, fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        boxes.clear();
        TLanguageTestForm form;
        LoadLanguageForm(&form, path, QString());
        EXPECT_EQ(LoadLanguageString(path, QStringLiteral("Dialog"), QStringLiteral("K"), QStringLiteral("d")),
                  QStringLiteral("d"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Designed"));
        // Each of the two calls reports once, so there are two boxes per path, each with the path
        // and a reason joined by CRLF.
        ASSERT_EQ(boxes.size(), 2);
        const QStringList lines = boxes[0].Msg.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], path);
        EXPECT_FALSE(lines[1].isEmpty());
        EXPECT_EQ(boxes[0].DlgType, TMsgDlgType::mtError);
        EXPECT_EQ(boxes[0].Buttons, mbOK);
    }
    // An empty file, unlike a missing one, is reported.
    writeFile(QByteArray());
    boxes.clear();
    EXPECT_EQ(lookUp("Dialog", "K"), QStringLiteral("default"));
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(LanguageFileTest, LargeAndDeepFilesStillTranslate)
{
    QByteArray deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<d>";
    for (int i = 0; i < 10000; ++i)
        deep += "</d>";
    // 20 MiB of text and 10000 nested levels before Group must not stop the translation or raise a
    // box.
    const QByteArray padding(20 * 1024 * 1024, 'x');
    writeForm("<Padding>" + padding + "</Padding>" + deep + "<Group><Caption>Group JA</Caption></Group>");
    TLanguageTestForm form;
    LoadLanguageForm(&form, file, QString());
    EXPECT_EQ(form.Group->title(), QStringLiteral("Group JA"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LanguageFileTest, SavedTextsLoadBack)
{
    {
        TLanguageTestForm designed;
        // Close gets a text before saving; the reload below expects that text back.
        designed.Close->setText(QStringLiteral("Close"));
        // The inner scope ends the designed form and this language object before the file is read
        // again.
        TOstrelLanguage language(&designed, file, QString());
        EXPECT_TRUE(language.Save());
    }
    // A language object without a form can still store a single string, and <&> comes back
    // unchanged.
    TOstrelLanguage(nullptr, file, QString())
        .SaveString(QStringLiteral("Dialog"), QStringLiteral("UserNotMatch"), QStringLiteral("<&>"));
    EXPECT_EQ(lookUp("Dialog", "UserNotMatch"), QStringLiteral("<&>"));
    TLanguageTestForm changed;
    changed.setWindowTitle(QStringLiteral("x"));
    changed.Check->setText(QStringLiteral("x"));
    changed.List->setHeaderLabels({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    changed.Combo->clear();
    changed.Pages->setTabText(0, QStringLiteral("x"));
    changed.Open->setText(QStringLiteral("x"));
    changed.Close->setText(QStringLiteral("x"));
    // Each changed text returns to what the designed form saved, and the cleared combo gets its
    // two items back.
    LoadLanguageForm(&changed, file, QString());
    EXPECT_EQ(changed.windowTitle(), QStringLiteral("Designed"));
    EXPECT_EQ(changed.Check->text(), QStringLiteral("Check"));
    EXPECT_EQ(changed.List->headerItem()->text(2), QStringLiteral("C"));
    EXPECT_EQ(changed.Combo->count(), 2);
    EXPECT_EQ(changed.Pages->tabText(0), QStringLiteral("First"));
    EXPECT_EQ(changed.Open->text(), QStringLiteral("&Open"));
    EXPECT_EQ(changed.Close->text(), QStringLiteral("Close"));
    // Controls without texts have elements too, and separators none.
    TXMLIniFileOstrel store(file);
    EXPECT_TRUE(store.NodeExists(QStringLiteral("/Language/TestForm/Edit")));
    EXPECT_TRUE(store.NodeExists(QStringLiteral("/Language/TestForm/Pages/Page/Button")));
    ASSERT_TRUE(store.OpenNode(QStringLiteral("/Language/TestForm/Menu/mn_File"), false));
    EXPECT_EQ(store.ChildNodesCount(), 3);
}

TEST_F(LanguageFileTest, AFileThatIsNotWellFormedShowsTheBoxNamingTheLine)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<Language>\n";
    const QByteArray tail = "\n</Language>\n</root>";
    // Each fault stands on line 4.
    const QByteArray files[] = {
        head + "<Dialog><K>a & b</K></Dialog>" + tail,
        head + "<Dialog><K>&nbsp;</K></Dialog>" + tail,
        head + "<Dialog x=\"1\" x=\"2\"><K>k</K></Dialog>" + tail,
        head + "<Dialog x=\"<\"><K>k</K></Dialog>" + tail,
        head + "<Dialog><K>\x01</K></Dialog>" + tail,
        head + "<Dialog><K>\x1B[0m</K></Dialog>" + tail,
        head + "<Dialog><K>&#1;</K></Dialog>" + tail,
        head + "<Dialog><K>&#xFFFE;</K></Dialog>" + tail,
        "<root><Language><Dialog><K>k</K></Dialog></Language></root>\n\n\ntext after the document",
        "<root><Language><Dialog><K>k</K></Dialog></Language></root>\n\n\n<second/>",
    };
    for (const QByteArray& content : files) {
        SCOPED_TRACE(content.toStdString());
        writeFile(content);
        boxes.clear();
        // Each fault gives the default and exactly one box whose second line names the line.
        EXPECT_EQ(lookUp("Dialog", "K"), QStringLiteral("default"));
        ASSERT_EQ(boxes.size(), 1);
        const QStringList lines = boxes[0].Msg.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], file);
        EXPECT_TRUE(lines[1].contains(QStringLiteral("line 4"))) << lines[1].toStdString();
        EXPECT_EQ(boxes[0].DlgType, TMsgDlgType::mtError);
    }
}

TEST_F(LanguageFileTest, TheErrorBoxStandsAtTheDefaultPlaceOwnedByNoWindow)
{
    writeFile("not xml");
    QWidget main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SetApplicationMainForm(&main);
    EXPECT_EQ(lookUp("Dialog", "K"), QStringLiteral("default"));
    ASSERT_EQ(boxes.size(), 1);
    // While hooked, the request carries no placement.
    EXPECT_TRUE(boxes[0].Placement.isNull());

    // Once unhooked, a real QMessageBox is shown modally; the timer polls every 10 ms for it,
    // records its parent, closes it with Return and stops.
    SetMessageDlgHook({});
    bool shown = false;
    // Starts at main, so a box that is never found leaves a non-null owner and fails the check.
    QWidget* owner = &main;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown = true;
        owner = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
        timer.stop();
    });
    timer.start();
    EXPECT_EQ(lookUp("Dialog", "K"), QStringLiteral("default"));
    EXPECT_TRUE(shown);
    // Even with a main form set, the box has no parent.
    EXPECT_EQ(owner, nullptr);
    // Reset so later tests see no main form.
    SetApplicationMainForm(nullptr);
}
