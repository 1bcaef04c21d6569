// The notebook and tag lists of a connection: GUID=display name lines, refilled from the service.
#include "EvernoteFinder.h"

#include <QHash>

#include <vector>

#include "NameValueOrder.h"

namespace
{
QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Lines by GUID as the service lists them: a GUID seen again (without regard to case) takes the place of the
// earlier line, and one whose display name is empty removes it.
class TNameLines
{
public:
    void Set(const QString& guid, const QString& name)
    {
        const QString key = guid.toCaseFolded();
        if (name.isEmpty()) {
            FIndex.remove(key);
            return;
        }
        const auto found = FIndex.constFind(key);
        if (found != FIndex.constEnd()) {
            FLines[*found] = guid + QLatin1Char('=') + name;
            return;
        }
        FIndex.insert(key, FLines.size());
        FLines.push_back(guid + QLatin1Char('=') + name);
    }

    // The lines still named, sorted by display name.
    TStringList Sorted() const
    {
        TStringList list;
        for (const qsizetype index : FIndex) {
            list.Add(FLines.at(index));
        }
        SortByValueText(list);
        return list;
    }

private:
    QHash<QString, qsizetype> FIndex;
    QStringList FLines;
};

QString NotebookDisplayName(const evernote::edam::Notebook& notebook)
{
    const QString name = FromUtf8(notebook.name);
    return notebook.stack.empty() ? name : FromUtf8(notebook.stack) + QLatin1Char('/') + name;
}
} // namespace

template <typename TItem, typename TCall, typename TName>
bool TEvernoteFinder::UpdateNameList(TStringList& list, TCall call, TName displayName)
{
    if (!Enable()) {
        return false;
    }
    {
        std::lock_guard lock(FMutex);
        list.Clear();
    }
    try {
        std::vector<TItem> items;
        call(items);
        TNameLines lines;
        for (const TItem& item : items) {
            // A GUID that cannot stand as a line's name would be found under another GUID.
            const QString guid = FromUtf8(item.guid);
            if (!guid.isEmpty() && !guid.contains(QLatin1Char('='))) {
                lines.Set(guid, displayName(item));
            }
        }
        TStringList sorted = lines.Sorted();
        std::lock_guard lock(FMutex);
        list = std::move(sorted);
        return true;
    } catch (const std::exception&) {
        // A failed refill answers false and leaves the list empty; the reason is not kept.
        return false;
    }
}

bool TEvernoteFinder::UpdateNotebookList()
{
    return UpdateNameList<evernote::edam::Notebook>(
        FNotebookList, [this](auto& items) { IFNoteStore()->listNotebooks(items, FToken.toStdString()); },
        NotebookDisplayName);
}

bool TEvernoteFinder::UpdateTagList()
{
    return UpdateNameList<evernote::edam::Tag>(
        FTagList, [this](auto& items) { IFNoteStore()->listTags(items, FToken.toStdString()); },
        [](const evernote::edam::Tag& tag) { return FromUtf8(tag.name); });
}

bool TEvernoteFinder::InitUpdate()
{
    return AuthToken() && UpdateNotebookList() && UpdateTagList();
}

QString TEvernoteFinder::GuidToName(const TStringList& list, const QString& guid) const
{
    std::lock_guard lock(FMutex);
    const int index = list.IndexOfName(guid);
    return index >= 0 ? list.ValueFromIndex(index) : QString();
}

QString TEvernoteFinder::NameToGuid(const TStringList& list, const QString& name) const
{
    if (name.isEmpty()) {
        return QString();
    }
    std::lock_guard lock(FMutex);
    // From the end: of two notebooks with one display name, the one sorted last wins.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list.ValueFromIndex(i) == name) {
            return list.Names(i);
        }
    }
    return QString();
}

QString TEvernoteFinder::Guid2NotebookName(const QString& AGuid) const
{
    return GuidToName(FNotebookList, AGuid);
}

QString TEvernoteFinder::Guid2TagName(const QString& AGuid) const
{
    return GuidToName(FTagList, AGuid);
}

QString TEvernoteFinder::NotebookName2Guid(const QString& ANotebookName) const
{
    return NameToGuid(FNotebookList, ANotebookName);
}

QString TEvernoteFinder::TagName2Guid(const QString& ATagName) const
{
    return NameToGuid(FTagList, ATagName);
}

TStringList TEvernoteFinder::NotebookList() const
{
    std::lock_guard lock(FMutex);
    return FNotebookList;
}

TStringList TEvernoteFinder::TagList() const
{
    std::lock_guard lock(FMutex);
    return FTagList;
}
