/*
 * Carries a form's texts between its widgets and the language file. Load and Save walk the same
 * tree of controls from LanguageControlsOf, giving each control an element named after its object
 * name and nesting the elements as the controls are nested; the form's top-level menus are added
 * under the form's own element. Each control first goes through the special-control step (labeled
 * edits, list views, combo boxes, radio groups), and the generic texts named in PropertyNames are
 * handled only when that step does not claim it. Load turns the file's auto-update off and creates
 * no nodes; Save turns it on and creates missing elements.
 */
#include "Ostrel64.Language.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

#include "LanguageControls.h"

namespace
{
const QString CaptionName = QStringLiteral("Caption");
const QString ColumnCaptionName = QStringLiteral("ColumnCaption");
const QString ListItemName = QStringLiteral("ListItem");

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int index = 0; index < combo->count(); ++index)
        items.append(combo->itemText(index));
    return items;
}
} // namespace

// Called with no parent for the whole form: that call opens the form's section and handles the
// title and the menus. Recursive calls pass a control and its element. A control without an
// element keeps its texts, and its children are not visited.
bool TOstrelLanguage::Load(QWidget* parent, TXmlNode parentNode)
{
    if (!FXmlEnable)
        return false;
    if (!parent) {
        parent = FWinControl;
        FXmlFile->SetAutoUpdate(false);
        if (!parent || !FXmlFile->OpenNode(FormSectionPath(), false))
            return false;
        if (parent->isWindow())
            parent->setWindowTitle(ReadText(CaptionName, parent->windowTitle(), {}));
    }
    const TXmlNode node = parentNode ? parentNode : FXmlFile->CurrentNode();
    bool result = true;
    for (QWidget* control : LanguageControlsOf(FWinControl, parent)) {
        const TXmlNode element = FXmlFile->ChildNodeByName(control->objectName(), node);
        if (!element)
            continue;
        if (!LoadSpecialControl(control, element))
            LoadGenericTexts(control, element);
        result = Load(control, element);
    }
    // Menus are handled only at the form level; sub-menus are reached through the items that open
    // them.
    if (parent == FWinControl) {
        for (QWidget* menu : LanguageMenusOf(FWinControl)) {
            if (const TXmlNode element = FXmlFile->ChildNodeByName(menu->objectName(), node))
                LoadMenuItems(menu, element);
        }
    }
    return result;
}

void TOstrelLanguage::LoadGenericTexts(QWidget* control, TXmlNode node)
{
    for (const QString& name : PropertyNames) {
        // Only texts the form already shows are replaced, with the current text as ReadText's
        // default; an empty or absent text stays as it is.
        const std::optional<QString> current = LanguageText(control, name);
        if (current && !current->isEmpty())
            SetLanguageText(control, name, ReadText(name, *current, node));
    }
}

bool TOstrelLanguage::LoadSpecialControl(QWidget* control, TXmlNode node)
{
    // A labeled edit is claimed here, so only its label's caption is read and the edit's own texts
    // are left alone.
    if (QLabel* label = LabeledEditLabel(control)) {
        label->setText(ReadText(CaptionName, label->text(), node));
        return true;
    }
    if (auto* listView = qobject_cast<QTreeWidget*>(control)) {
        QStringList captions = ColumnCaptions(listView);
        ReadList(ColumnCaptionName, captions, node);
        // Only columns present both in the view and in the list are set: with three columns and
        // two captions read, columns 1 and 0 are set and column 2 keeps its text.
        for (int column = static_cast<int>(std::min<qsizetype>(listView->columnCount(), captions.size())) - 1;
             column >= 0; --column)
            listView->headerItem()->setText(column, captions[column]);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStringList items;
        // The designed items stay unless the file holds a list.
        if (ReadList(ListItemName, items, node)) {
            combo->clear();
            combo->addItems(items);
        }
        return true;
    }
    if (IsRadioGroup(control)) {
        QStringList items;
        if (ReadList(ListItemName, items, node))
            SetRadioGroupItems(control, items);
        // False lets the generic texts of the radio group, such as its caption, be read as well.
        return false;
    }
    return false;
}

bool TOstrelLanguage::LoadMenuItems(QWidget* menu, TXmlNode node)
{
    bool hasItems = false;
    for (const TLanguageMenuItem& item : LanguageMenuItemsOf(menu)) {
        // Separators have no element, and hasItems counts only real items.
        if (item.Action->isSeparator())
            continue;
        hasItems = true;
        // An item that opens a sub-menu is looked up by the sub-menu's name, and its element holds
        // that sub-menu's items.
        const TXmlNode element = FXmlFile->ChildNodeByName(item.Name, node);
        if (!element)
            continue;
        item.Action->setText(ReadText(CaptionName, item.Action->text(), element));
        if (item.SubMenu)
            LoadMenuItems(item.SubMenu, element);
    }
    return hasItems;
}

bool TOstrelLanguage::Save(QWidget* parent, TXmlNode parentNode)
{
    if (!FXmlEnable)
        return false;
    if (!parent) {
        parent = FWinControl;
        FXmlFile->SetAutoUpdate(true);
        if (!parent)
            return false;
        FXmlFile->OpenNode(FormSectionPath(), true);
        if (parent->isWindow())
            FXmlFile->WriteString(CaptionName, parent->windowTitle());
    }
    const TXmlNode node = parentNode ? parentNode : FXmlFile->CurrentNode();
    for (QWidget* control : LanguageControlsOf(FWinControl, parent)) {
        // A control whose name is no element name has no place in the file, and nor has what it holds.
        const TXmlNode element = FXmlFile->CreateNodeOrExists(control->objectName(), node);
        if (!element)
            continue;
        if (!SaveSpecialControl(control, element))
            SaveGenericTexts(control, element);
        Save(control, element);
    }
    if (parent == FWinControl) {
        for (QWidget* menu : LanguageMenusOf(FWinControl)) {
            if (const TXmlNode element = FXmlFile->CreateNodeOrExists(menu->objectName(), node))
                SaveMenuItems(menu, element);
        }
    }
    // True whenever saving is enabled, whatever nodes were written.
    return true;
}

void TOstrelLanguage::SaveGenericTexts(QWidget* control, TXmlNode node)
{
    for (const QString& name : PropertyNames) {
        const std::optional<QString> current = LanguageText(control, name);
        // Empty texts are not written, matching Load, which never replaces an empty text.
        if (current && !current->isEmpty())
            FXmlFile->WriteString(name, *current, node);
    }
}

bool TOstrelLanguage::SaveSpecialControl(QWidget* control, TXmlNode node)
{
    if (QLabel* label = LabeledEditLabel(control)) {
        FXmlFile->WriteString(CaptionName, label->text(), node);
        return true;
    }
    if (auto* listView = qobject_cast<QTreeWidget*>(control)) {
        FXmlFile->WriteStrings(ColumnCaptionName, ColumnCaptions(listView), node);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        FXmlFile->WriteStrings(ListItemName, comboItems(combo), node);
        return true;
    }
    // Returning false after writing the items saves the radio group's generic texts too.
    if (IsRadioGroup(control))
        FXmlFile->WriteStrings(ListItemName, RadioGroupItems(control), node);
    return false;
}

bool TOstrelLanguage::SaveMenuItems(QWidget* menu, TXmlNode node)
{
    bool hasItems = false;
    for (const TLanguageMenuItem& item : LanguageMenuItemsOf(menu)) {
        if (item.Action->isSeparator())
            continue;
        hasItems = true;
        const TXmlNode element = FXmlFile->CreateNodeOrExists(item.Name, node);
        if (!element)
            continue;
        FXmlFile->WriteString(CaptionName, item.Action->text(), element);
        if (item.SubMenu)
            SaveMenuItems(item.SubMenu, element);
    }
    return hasItems;
}
