/*
 * Tests exporting one note into its own folder: the page, the raw content, every attachment under
 * a unique name, and an info file that records which update was exported. The fixture seeds the
 * fake service with a note whose title and resources each exercise one naming or escaping case.
 * Tests then call SaveHtml through TEvernoteItem, or write directly through TNoteHtmlExport. They
 * check what lands on disk and whether RequestCount rose, which shows whether the note was
 * fetched. Several tests plant links, loose permissions, a small tmpfs or a racing thread to show
 * that a write never lands outside the folder and that a failed export is never read as current.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ConnectedAccountTest.h"
#include "DateTime.h"
#include "Errors.h"
#include "EvernoteItem.h"
#include "FileRoutines.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "NoteHtmlExport.h"
#include "ScopedGroupFacts.h"

namespace
{
// Expected markup for an attachment shown as a link; the tests splice it into the page they
// expect.
const char* const GreyBlock =
    "<div style=\"display:inline-block;background-color:#cccccc;padding: 0.5em 2em 0.5em 2em;\" />";

// Lower-case hex MD5 digest, the form the content's en-media hash attributes use to find their
// resource.
std::string Md5(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a comparison fails with a readable
    // value rather than an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets the size alongside the body, because the stream writer trusts size, clamped to the body, as
// the byte count.
evernote::edam::Data Block(const std::string& body)
{
    evernote::edam::Data data;
    data.__set_body(body);
    data.__set_size(static_cast<std::int32_t>(body.size()));
    return data;
}

// A null file name leaves the resource without attributes, and an empty body leaves it without
// data, so each case can be built from one call.
evernote::edam::Resource Attachment(const char* fileName, const char* mime, const std::string& body)
{
    evernote::edam::Resource resource;
    resource.__set_mime(mime);
    if (fileName) {
        evernote::edam::ResourceAttributes attributes;
        attributes.__set_fileName(fileName);
        resource.__set_attributes(attributes);
    }
    if (!body.empty()) {
        resource.__set_data(Block(body));
    }
    return resource;
}

// Lists hidden entries such as .note.info but not . or .., sorted so the comparisons do not depend
// on directory order.
QStringList Entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A folder only its owner may write in, whatever the umask.
bool MakePrivateFolder(const QString& path)
{
    // mkdir fails when the path already exists, so a true result means this call made the folder.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

// A small file system of its own, for as long as the object lives; mounting needs the right to.
class ScopedTmpfs
{
public:
    ScopedTmpfs(const QString& path, int bytes) : FPath(QFile::encodeName(path))
    {
        // With size=1048576, for example, the mount holds at most 1 MB, which is what the
        // full-disk tests rely on.
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        // Either failure, the folder or the mount, records the errno text and clears FPath, so
        // Mounted() reports false and the destructor unmounts nothing.
        if (!MakePrivateFolder(path) ||
            ::mount("tmpfs", FPath.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            FReason = std::strerror(errno);
            FPath.clear();
        }
    }
    ~ScopedTmpfs()
    {
        // MNT_DETACH unmounts even while files on it are still open.
        if (!FPath.isEmpty()) {
            ::umount2(FPath.constData(), MNT_DETACH);
        }
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    // An empty path stands for "not mounted"; the constructor clears it on any failure.
    bool Mounted() const { return !FPath.isEmpty(); }
    const std::string& Reason() const { return FReason; }

private:
    QByteArray FPath;
    std::string FReason;
};

const std::string PdfOne = "%PDF-1.4 one";
const std::string PdfTwo = "%PDF-1.4 two";
const std::string Png = "\x89PNG picture";
// 5000 bytes is what the page later reports as "5 KB".
const std::string Zip = std::string(5000, 'z');
const std::string FakePage = "<html>planted</html>";

// Each test gets a fresh temporary directory as the export root, plus a connected finder and the
// seeded note.
class NoteExportTest : public ConnectedAccountTest
{
protected:
    void SetUp() override
    {
        ConnectedAccountTest::SetUp();
        // Resets the format settings so times come out in the "yyyy/mm/dd hh:nn:ss" form the info
        // file checks expect.
        SetFormatSettings(TFormatSettings());
        finder = Connected();
        note = FakeData::Note("note-1", 0);
        // The title carries markup, an ampersand and quotes, so each test that shows it checks the
        // escaping.
        note.__set_title("</title><script>alert(1)</script> & \"x\"");
        note.__set_updateSequenceNum(42);
        note.__set_content(Content());
        note.__set_contentLength(static_cast<std::int32_t>(note.content.size()));
        evernote::edam::Resource pdf = Attachment("scan[1].pdf", "application/pdf", PdfOne);
        pdf.__set_alternateData(Block("alternate"));
        pdf.__set_recognition(Block("<recoIndex/>"));
        note.resources = {
            pdf,
            Attachment(nullptr, "image/png", Png),                               // no attributes: temporary name
            Attachment("../../outside/evil.zip", "application/zip", Zip),        // a name holding a path
            Attachment("copy.pdf", "application/pdf", PdfOne),                   // the same MD5 as the first
            Attachment("scan[1].pdf", "application/pdf", PdfTwo),                // the same name as the first
            Attachment("content.html", "text/html", FakePage),                   // named like the page
            Attachment("nodata.bin", "application/octet-stream", std::string()), // no data
        };
        // The note must be stored before any Item() call, because SaveHtml fetches it from the
        // service by guid.
        service.AddNote(seeded.UserId, note);
    }

    static std::string Content()
    {
        // References each resource by its MD5, plus one hash, ffff, that no resource has, two
        // to-do boxes and an encrypted block, so one page covers every element the export
        // converts.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE en-note SYSTEM "
               "\"http://xml.evernote.com/pub/enml2.dtd\">\n<en-note style=\"margin:0\">"
               "<en-media hash=\"" +
               Md5(PdfOne) +
               "\" type=\"application/pdf\" height=\"20\"/>"
               "<en-media type=\"image/png\" hash=\"" +
               Md5(Png) +
               "\" height=\"200\" />"
               "<en-media hash=\"" +
               Md5(Zip) +
               "\" type=\"application/zip\"/>"
               "<en-media hash=\"" +
               Md5(PdfTwo) +
               "\" type=\"application/pdf\"/>"
               "<en-media hash=\"" +
               Md5(FakePage) +
               "\" type=\"text/html\"/>"
               "<en-media hash=\"ffff\" type=\"application/octet-stream\"/>"
               "<en-todo checked=\"true\" /><en-todo checked=\"false\" />"
               "<en-crypt cipher=\"AES\" length=\"128\">c2VjcmV0</en-crypt></en-note>\n";
    }

    // The update sequence number given here, not the one stored with the service, is what the
    // export compares against the info file to decide whether it can skip.
    TEvernoteItem Item(std::int32_t updateSequenceNum = 42) const
    {
        evernote::edam::NoteMetadata metadata;
        metadata.guid = note.guid;
        metadata.__set_updateSequenceNum(updateSequenceNum);
        return TEvernoteItem(finder, metadata);
    }

    // The folder name is the connection's s1-12345 prefix joined by an underscore to the guid, as
    // the unknown-guid test also shows.
    QString Folder() const { return dir.filePath(QStringLiteral("s1-12345_note-1")); }

    // The update the info file of the note's folder names; -1 for none.
    int InfoUpdate() const
    {
        // -1 also covers an info file that is absent or unreadable, which the failure tests use to
        // show nothing claims to be exported.
        return TIniFile(Folder() + QStringLiteral("/.note.info"))
            .ReadInteger(QStringLiteral("Note"), QStringLiteral("UpdateSequenceNum"), -1);
    }

    // A folder of the note's that holds a page and an info file that would read as this update's export.
    void PlantExport() const
    {
        // Fails if the folder already exists, so callers must remove it first.
        ASSERT_TRUE(MakePrivateFolder(Folder()));
        ASSERT_TRUE(AppendTextToFile(Folder() + QStringLiteral("/content.html"), QStringLiteral("planted"), false));
        TIniFile(Folder() + QStringLiteral("/.note.info"))
            .WriteInteger(QStringLiteral("Note"), QStringLiteral("UpdateSequenceNum"), 42);
    }

    // The export stops at the folder for the reason given: nothing fetched, nothing written.
    void ExpectRefused(const QString& reason)
    {
        // Counting requests before the call shows that the refusal happens before any fetch.
        const std::size_t requests = RequestCount();
        try {
            Item().SaveHtml(dir.path(), QString());
            ADD_FAILURE() << "the folder was taken";
        } catch (const ETemprilError& e) {
            EXPECT_TRUE(e.Message().contains(reason)) << e.what();
        }
        EXPECT_EQ(RequestCount(), requests);
        // Only the two planted entries may remain: the refused export neither adds nor removes
        // anything.
        EXPECT_EQ(Entries(Folder()), (QStringList{QStringLiteral(".note.info"), QStringLiteral("content.html")}));
        EXPECT_EQ(ReadFile(Folder() + QStringLiteral("/content.html")), QByteArray("planted"));
    }

    // The service's note becomes a newer update.
    void UpdateNote(std::int32_t updateSequenceNum, const std::string& content)
    {
        // Stored under the same guid, so the next fetch returns this version.
        note.__set_updateSequenceNum(updateSequenceNum);
        note.__set_content(content);
        service.AddNote(seeded.UserId, note);
    }

    QTemporaryDir dir;
    std::shared_ptr<TEvernoteFinder> finder;
    evernote::edam::Note note;
};
} // namespace

// Eleven entries: the page, content.xml, .note.info and eight attachment files; nodata.bin has no
// data and gets none.
TEST_F(NoteExportTest, WritesThePageTheContentAndEveryAttachmentInsideItsFolder)
{
    TEvernoteItem item = Item();
    const QString page = item.SaveHtml(dir.path(), QString());
    // The returned path is that of the page inside the note's folder, which later tests compare
    // against.
    EXPECT_EQ(page, Folder() + QStringLiteral("/content.html"));
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("s1-12345_note-1")});
    // A second name collision gets " (2)", a name with a path keeps only its last part, a nameless
    // resource gets a temporary name, and an attachment called content.html gives way to the page.
    EXPECT_EQ(Entries(Folder()),
              (QStringList{QStringLiteral(".note.info"), QStringLiteral("_resource_temp_1"),
                           QStringLiteral("content (2).html"), QStringLiteral("content.html"),
                           QStringLiteral("content.xml"), QStringLiteral("copy.pdf"), QStringLiteral("evil.zip"),
                           QStringLiteral("scan[1] (2).pdf"), QStringLiteral("scan[1].AlternateData..pdf"),
                           QStringLiteral("scan[1].pdf"), QStringLiteral("scan[1].pdf.Recognition")}));

    const QString folder = Folder() + QLatin1Char('/');
    EXPECT_EQ(ReadFile(folder + QStringLiteral("content.xml")), QByteArray::fromStdString(note.content));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("scan[1].pdf")), QByteArray::fromStdString(PdfOne));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("scan[1] (2).pdf")), QByteArray::fromStdString(PdfTwo));
    // Alternate data and recognition get their own files, named from the attachment's name as
    // shown.
    EXPECT_EQ(ReadFile(folder + QStringLiteral("scan[1].AlternateData..pdf")), QByteArray("alternate"));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("scan[1].pdf.Recognition")), QByteArray("<recoIndex/>"));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("_resource_temp_1")), QByteArray::fromStdString(Png));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("evil.zip")), QByteArray::fromStdString(Zip));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("content (2).html")), QByteArray::fromStdString(FakePage));

    // Links in the page are percent-encoded: "scan[1] (2).pdf" becomes scan%5B1%5D%20%282%29.pdf.
    // The ffff hash finds no resource, so it gives a link with an empty href and empty name and
    // size.
    const QString expected =
        QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />"
                       "<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;</title></head>"
                       "<body style=\"margin:0\">"
                       // The later of two attachments with one MD5 is the one shown.
                       "<embed src=\"copy.pdf\"  height=\"100%\" width=\"100%\" />"
                       "<embed src=\"_resource_temp_1\"  height=\"200\" />"
                       "<a href=\"evil.zip\">") +
        QLatin1String(GreyBlock) +
        QStringLiteral("evil.zip (5 KB)</div></a>"
                       "<embed src=\"scan%5B1%5D%20%282%29.pdf\"  height=\"100%\" width=\"100%\" />"
                       "<embed src=\"content%20%282%29.html\"  />"
                       "<a href=\"\">") +
        QLatin1String(GreyBlock) +
        QStringLiteral(" ()</div></a>"
                       "<input type=\"checkbox\" disabled=\"disabled\" checked=\"checked\" />"
                       "<input type=\"checkbox\" disabled=\"disabled\" />"
                       "<span class=\"encrypt\" data-cipher=\"AES\" data-length=\"128\" data-crypt=\"c2VjcmV0\">"
                       "&#x1f512;********</span></body></html>");
    EXPECT_EQ(QString::fromUtf8(ReadFile(page)), expected);

    const TIniFile info(folder + QStringLiteral(".note.info"));
    EXPECT_EQ(info.ReadInteger(QStringLiteral("Note"), QStringLiteral("UpdateSequenceNum"), -1), 42);
    // The info file also records the content length, taken from the fetched note.
    EXPECT_EQ(info.ReadInteger(QStringLiteral("Note"), QStringLiteral("ContentLength"), -1), note.contentLength);
    // 1615730940000 ms is 2021-03-14 14:09:00 UTC, 15:09:00 in Berlin.
    EXPECT_EQ(info.ReadString(QStringLiteral("Note"), QStringLiteral("CreateTime"), QString()),
              QStringLiteral("2021/03/14 15:09:00"));
}

// The info file names the second each time falls in, before 1970 too.
TEST_F(NoteExportTest, TimesBefore1970AreWrittenAsTheSecondTheyFallIn)
{
    // -1 ms floors to second -1, and -1001 ms to second -2, rather than rounding toward zero.
    note.__set_created(-1);
    note.__set_updated(-1001);
    service.AddNote(seeded.UserId, note);
    Item().SaveHtml(dir.path(), QString());
    const TIniFile info(Folder() + QStringLiteral("/.note.info"));
    // 1969-12-31 23:59:59 and 23:59:58 UTC, an hour later in Berlin.
    EXPECT_EQ(info.ReadString(QStringLiteral("Note"), QStringLiteral("CreateTime"), QString()),
              QStringLiteral("1970/01/01 00:59:59"));
    EXPECT_EQ(info.ReadString(QStringLiteral("Note"), QStringLiteral("UpdateTime"), QString()),
              QStringLiteral("1970/01/01 00:59:58"));
}

TEST_F(NoteExportTest, AnExportOfTheSameUpdateIsSkipped)
{
    // A template with %TITLE% replaces the default page; the title is escaped as in the default.
    const QString page = Item().SaveHtml(dir.path(), QStringLiteral("<p>%TITLE%</p>"));
    const std::size_t requests = RequestCount();
    // The same update with the page present is skipped: no fetch, and the page written with the
    // first template stays.
    EXPECT_EQ(Item().SaveHtml(dir.path(), QString()), page);
    EXPECT_EQ(RequestCount(), requests);
    EXPECT_EQ(ReadFile(page), QByteArray("<p>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                                         "&quot;x&quot;</p>"));

    // Newer metadata exports again, over what is there.
    EXPECT_EQ(Item(43).SaveHtml(dir.path(), QStringLiteral("%TITLE%|%BODY%")), page);
    EXPECT_EQ(RequestCount(), requests + 1);
    EXPECT_TRUE(ReadFile(page).startsWith("&lt;/title&gt;"));
    // Rewriting in place leaves the same 11 entries, with no duplicates or leftovers.
    EXPECT_EQ(Entries(Folder()).size(), 11);

    // An info file without the page is no export.
    ASSERT_TRUE(QFile::remove(page));
    // Update 42 now matches nothing current, because the page is gone, so the note is fetched
    // again.
    Item().SaveHtml(dir.path(), QString());
    EXPECT_EQ(RequestCount(), requests + 2);
    EXPECT_TRUE(QFileInfo(page).isFile());
}

TEST_F(NoteExportTest, LinksInTheExportFolderAreReplacedNotFollowed)
{
    // The folder is made in advance so the test can fill it with links before the export runs.
    ASSERT_TRUE(MakePrivateFolder(Folder()));
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    const QString victimInfo = dir.filePath(QStringLiteral("victim.ini"));
    QFile(victim).open(QIODevice::WriteOnly);
    QFile info(victimInfo);
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    // Followed, this would make the export look up to date.
    info.write("[Note]\nUpdateSequenceNum=42\n");
    info.close();
    const QString folder = Folder() + QLatin1Char('/');
    for (const char* name : {"content.html", "evil.zip", "content.xml"}) {
        ASSERT_TRUE(QFile::link(victim, folder + QLatin1String(name)));
    }
    ASSERT_TRUE(QFile::link(victimInfo, folder + QStringLiteral(".note.info")));
    // A dangling link: following it would create "nowhere" in the test's directory.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), folder + QStringLiteral("scan[1].pdf")));

    const std::size_t requests = RequestCount();
    Item().SaveHtml(dir.path(), QString());
    // One fetch shows that the linked info file, which reads as update 42, was not taken as proof
    // of an export.
    EXPECT_EQ(RequestCount(), requests + 1);
    EXPECT_EQ(ReadFile(victim), QByteArray());
    EXPECT_EQ(ReadFile(victimInfo), QByteArray("[Note]\nUpdateSequenceNum=42\n"));
    // Every planted link became a regular file of the export, and no link target was written or
    // created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
    for (const char* name : {"content.html", "evil.zip", "content.xml", ".note.info", "scan[1].pdf"}) {
        const QFileInfo entry(folder + QLatin1String(name));
        EXPECT_TRUE(entry.isFile() && !entry.isSymLink()) << name;
    }
    EXPECT_EQ(ReadFile(folder + QStringLiteral("evil.zip")), QByteArray::fromStdString(Zip));
}

TEST_F(NoteExportTest, AFolderThatCannotBeMadeEndsTheExportBeforeTheFetch)
{
    const QString file = dir.filePath(QStringLiteral("plain-file"));
    QFile(file).open(QIODevice::WriteOnly);
    const std::size_t requests = RequestCount();
    // A plain file given as the export root cannot hold the note's folder.
    EXPECT_THROW(Item().SaveHtml(file, QString()), ETemprilError);
    // A file under the folder's name, or a link to one, is no folder either.
    ASSERT_TRUE(QFile::link(file, Folder()));
    // The folder name is a link to the plain file, so the export throws and leaves the file empty.
    EXPECT_THROW(Item().SaveHtml(dir.path(), QString()), ETemprilError);
    EXPECT_EQ(ReadFile(file), QByteArray());
    // Neither failure fetched the note.
    EXPECT_EQ(RequestCount(), requests);
}

TEST_F(NoteExportTest, AnExportFollowsALinkToAFolderOfTheUsersOwn)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), Folder()));
    // The trailing slash on the root does not change the page path the export returns.
    const QString page = Item().SaveHtml(dir.path() + QLatin1Char('/'), QString());
    EXPECT_EQ(page, Folder() + QStringLiteral("/content.html"));
    // The link is kept rather than replaced, and the files land in the linked folder.
    EXPECT_TRUE(QFileInfo(Folder()).isSymLink());
    EXPECT_EQ(ReadFile(elsewhere.filePath(QStringLiteral("content.html"))), ReadFile(page));
    EXPECT_EQ(Entries(elsewhere.path()).size(), 11);

    // Up to date through the link as well.
    const std::size_t requests = RequestCount();
    // The skip check reads the info file through the link as well.
    EXPECT_EQ(Item().SaveHtml(dir.path(), QString()), page);
    EXPECT_EQ(RequestCount(), requests);
}

TEST_F(NoteExportTest, AFolderMadeUnderUmask002IsUsedWhenItsGroupIsTheOwnersPrivateGroup)
{
    // Umask 002 leaves group write on a folder made with 0777, the state the next assertion
    // confirms.
    const mode_t umask = ::umask(002);
    const int made = ::mkdir(QFile::encodeName(Folder()).constData(), 0777);
    ::umask(umask);
    ASSERT_EQ(made, 0);
    ASSERT_EQ(QFileInfo(Folder()).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::WriteGroup);
    {
        // In the Shared group state the group-writable folder is refused, and nothing is written
        // into it.
        const TScopedGroupFacts group(TScopedGroupFacts::Shared);
        EXPECT_THROW(Item().SaveHtml(dir.path(), QString()), ETemprilError);
        EXPECT_EQ(Entries(Folder()), QStringList());
    }
    // In the Private group state the same folder is accepted and filled with the full 11 entries.
    const TScopedGroupFacts group(TScopedGroupFacts::Private);
    const QString page = Item().SaveHtml(dir.path(), QString());
    EXPECT_EQ(page, Folder() + QStringLiteral("/content.html"));
    EXPECT_EQ(Entries(Folder()).size(), 11);
}

TEST_F(NoteExportTest, ANoteThatCannotBeFetchedIsAnError)
{
    evernote::edam::NoteMetadata metadata;
    metadata.guid = "no-such-note";
    TEvernoteItem item(finder, metadata);
    EXPECT_THROW(item.SaveHtml(dir.path(), QString()), ETemprilError);
    // The folder is made before the fetch fails and stays behind.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("s1-12345_no-such-note")});
}

TEST_F(NoteExportTest, AGuidThatWouldLeadOutOfTheDirectoryNamesNoFolder)
{
    // The folder of note "x" is there, so a path through it would reach the test's own folder.
    const QString exports = dir.filePath(QStringLiteral("exports"));
    ASSERT_TRUE(MakePrivateFolder(exports));
    ASSERT_TRUE(MakePrivateFolder(exports + QStringLiteral("/s1-12345_x")));
    // Each guid is stored with the service, so only the export's own check can stop it.
    for (const char* guid : {"../../x", "x/../../outside"}) {
        evernote::edam::Note planted = note;
        planted.__set_guid(guid);
        service.AddNote(seeded.UserId, planted);
        evernote::edam::NoteMetadata metadata;
        metadata.guid = guid;
        EXPECT_THROW(TEvernoteItem(finder, metadata).SaveHtml(exports, QString()), ETemprilError) << guid;
    }
    // No folder was made for either guid, in the exports folder or above it.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("exports")});
    EXPECT_EQ(Entries(exports), QStringList{QStringLiteral("s1-12345_x")});
    EXPECT_EQ(Entries(exports + QStringLiteral("/s1-12345_x")), QStringList());
}

TEST_F(NoteExportTest, WithoutAResourceListAttachmentTagsStay)
{
    evernote::edam::Note plain = note;
    plain.resources.clear();
    // Clearing the list and unsetting its flag makes the resources absent rather than empty, so
    // the export leaves the six en-media tags in the page.
    plain.__isset.resources = false;
    plain.__set_title("%BODY%");
    ASSERT_TRUE(MakePrivateFolder(dir.filePath(QStringLiteral("plain"))));
    // The exporter is given the folder itself, and Write returns the path of the page it wrote.
    const TNoteHtmlExport exporter(dir.filePath(QStringLiteral("plain")));
    const QString page = QString::fromUtf8(ReadFile(exporter.Write(plain, QStringLiteral("[%TITLE%]"))));
    // The title is put in first, so its placeholder receives the body too.
    EXPECT_TRUE(page.startsWith(QStringLiteral("[<body style=\"margin:0\"><en-media hash=\"")));
    // The en-media tags are left in place, while to-do and encrypted elements are still converted.
    EXPECT_EQ(page.count(QStringLiteral("<en-media ")), 6);
    EXPECT_TRUE(page.contains(QStringLiteral("<input type=\"checkbox\" disabled=\"disabled\" />")));
    EXPECT_TRUE(page.contains(QStringLiteral("data-crypt=\"c2VjcmV0\"")));
}

TEST_F(NoteExportTest, APageOrContentThatCannotBeWrittenIsAnErrorAndNothingReadsAsUpToDate)
{
    // Each pass blocks one file by replacing it with a folder of the same name, so writing that
    // file fails.
    for (const char* blocked : {"content.xml", "content.html"}) {
        SCOPED_TRACE(blocked);
        ASSERT_TRUE(QDir(Folder()).removeRecursively());
        UpdateNote(42, Content());
        // A full export of update 42 comes first, so there is an earlier page to protect.
        const QString page = Item(42).SaveHtml(dir.path(), QString());
        const QByteArray before = ReadFile(page);
        UpdateNote(43, Content() + "<!-- 43 -->");
        const QString entry = Folder() + QLatin1Char('/') + QLatin1String(blocked);
        ASSERT_TRUE(QFile::remove(entry));
        ASSERT_TRUE(MakePrivateFolder(entry));

        EXPECT_THROW(Item(43).SaveHtml(dir.path(), QString()), ETemprilError);
        // After the failure the info file names no update at all, not even the earlier 42.
        EXPECT_EQ(InfoUpdate(), -1);
        // When the content file is blocked the old page is left as it was; the page case is not
        // checked here.
        if (QLatin1String(blocked) == QLatin1String("content.xml")) {
            EXPECT_EQ(ReadFile(page), before);
        }
        // Neither update is taken as exported: each call fetches and fails again.
        for (const std::int32_t update : {43, 42}) {
            const std::size_t requests = RequestCount();
            EXPECT_THROW(Item(update).SaveHtml(dir.path(), QString()), ETemprilError);
            EXPECT_EQ(RequestCount(), requests + 1) << update;
        }
        // Failed attempts leave no temporary ".tmp-" entries in the folder.
        EXPECT_TRUE(Entries(Folder()).filter(QStringLiteral(".tmp-")).isEmpty());
    }
}

TEST_F(NoteExportTest, OnAFullDiskTheOldPageIsNeverServedAsTheNewOne)
{
    const QString small = dir.filePath(QStringLiteral("small"));
    // A 1 MB file system makes a 700 KB note run out of room partway through the export.
    const ScopedTmpfs disk(small, 1024 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a file system of 1 MB here: " << disk.Reason();
    }
    // Update 42 fits, which gives a page to compare against after the failure.
    const QString page = Item(42).SaveHtml(small, QString());
    const QByteArray before = ReadFile(page);
    // The content and the page of 700 KB each do not both fit.
    UpdateNote(43, "<en-note>" + std::string(700 * 1024, 'x') + "</en-note>");

    // About 1400 KB for the content and the page is more than the 1024 KB mount holds, so the
    // export throws.
    EXPECT_THROW(Item(43).SaveHtml(small, QString()), ETemprilError);
    // The failed export leaves the earlier page readable and untouched.
    EXPECT_EQ(ReadFile(page), before);
    EXPECT_EQ(TIniFile(small + QStringLiteral("/s1-12345_note-1/.note.info"))
                  .ReadInteger(QStringLiteral("Note"), QStringLiteral("UpdateSequenceNum"), -1),
              -1);
    const std::size_t requests = RequestCount();
    // Nothing is marked current, so a retry fetches again.
    EXPECT_THROW(Item(43).SaveHtml(small, QString()), ETemprilError);
    EXPECT_EQ(RequestCount(), requests + 1);
}

// A file that does not fit is named in the error with the system's reason, so the user knows what to free.
TEST_F(NoteExportTest, AFirstExportThatDoesNotFitNamesTheFileAndTheReason)
{
    const QString small = dir.filePath(QStringLiteral("small"));
    const ScopedTmpfs disk(small, 1024 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a file system of 1 MB here: " << disk.Reason();
    }
    UpdateNote(43, "<en-note>" + std::string(700 * 1024, 'x') + "</en-note>");
    try {
        Item(43).SaveHtml(small, QString());
        ADD_FAILURE() << "exported";
    } catch (const ETemprilError& e) {
        const std::string message = e.Message().toStdString();
        // The message names the file inside the note's folder, quoted, followed by the system's
        // reason.
        const std::string start = "Cannot write \"" + small.toStdString() + "/s1-12345_note-1/";
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
        EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
    }
}

TEST_F(NoteExportTest, AnotherWriterSwappingLinksIntoTheFolderNeverRedirectsAWrite)
{
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("victim");
    victimFile.close();
    evernote::edam::Note payload = note;
    // A 16 KB body makes each write take long enough for the swapper thread to get in between
    // steps.
    payload.__set_content("<en-note>" + std::string(16 * 1024, 'p') + "</en-note>");
    payload.resources = {Attachment("evil.zip", "application/zip", Zip)};
    ASSERT_TRUE(MakePrivateFolder(Folder()));
    const TNoteHtmlExport exporter(Folder());

    // Each name in turn becomes a link (to the victim, or to a file that is not there) or a file of its own,
    // by a rename that leaves no moment without an entry, or by a removal and a new entry.
    std::atomic<bool> stop = false;
    // Errors from the swapper's own calls are ignored: its only job is to keep the names changing.
    std::thread swapper([&] {
        const QByteArray folder = QFile::encodeName(Folder()) + '/';
        const char* const names[] = {"content.xml", "content.html", ".note.info", "evil.zip"};
        for (unsigned i = 0; !stop; ++i) {
            const QByteArray path = folder + names[i % 4];
            const QByteArray aside = path + ".swap";
            // One pass in three points at planted.txt, which does not exist, so a followed link
            // would create it in the test's directory.
            const char* target = i % 3 == 0 ? "../planted.txt" : "../victim.txt";
            ::symlink(target, aside.constData());
            ::rename(aside.constData(), path.constData());
            // Yields so the export thread can run while a link stands in a name.
            std::this_thread::yield();
            ::close(::open(aside.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
            ::rename(aside.constData(), path.constData());
            ::unlink(path.constData());
            ::symlink(target, path.constData());
        }
    });
    // Every one of the 300 writes must succeed while the names are changing under it.
    for (int i = 0; i < 300; ++i) {
        EXPECT_NO_THROW(exporter.Write(payload, QString())) << i;
    }
    stop = true;
    swapper.join();
    // No write went through a link to the victim.
    EXPECT_EQ(ReadFile(victim), QByteArray("victim"));
    // Only the folder and the victim remain at the top: planted.txt was never created.
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("s1-12345_note-1"), QStringLiteral("victim.txt")}));
}

TEST_F(NoteExportTest, AFolderOthersMayWriteInIsRefusedBeforeItsFilesAreBelieved)
{
    struct Case
    {
        mode_t mode;
        TScopedGroupFacts::TKind group;
        const char* change;
    };
    // 0777 is writable by others, 0770 by a shared group, and 0702 by others even though the group
    // may not write; each message gives the chmod that removes the bit named.
    for (const Case& c :
         {Case{0777, TScopedGroupFacts::Private, "chmod o-w "}, Case{0770, TScopedGroupFacts::Shared, "chmod g-w "},
          Case{0702, TScopedGroupFacts::Shared, "chmod o-w "}}) {
        SCOPED_TRACE(c.mode);
        const TScopedGroupFacts group(c.group);
        // The folder is rebuilt on each pass so that PlantExport's mkdir succeeds.
        ASSERT_TRUE(QDir(Folder()).removeRecursively());
        PlantExport();
        ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), c.mode), 0);
        ExpectRefused(QStringLiteral("may write in it. To change that: ") + QLatin1String(c.change) + Folder());
    }
}

TEST_F(NoteExportTest, AFolderOfAnotherUserIsRefused)
{
    // Changing a folder's owner takes root, so the test is skipped for any other user.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    }
    PlantExport();
    // Hands the folder and its group to an id other than the test's own user.
    ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
    ExpectRefused(QStringLiteral("belongs to another user"));
}
