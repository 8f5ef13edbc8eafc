#pragma once

#include "mainwindow/ItemCommand.h"
#include "mainwindow/ItemEditorRunner.h"
#include "services/desktop/DesktopServices.h"
#include "services/vba/LocaleProfile.h"

#include <QPoint>
#include <functional>

class QWidget;

namespace tally {

class ListContextMenu;
class ItemCollection;
class NumberList;

// The commands on items, started from the toolbar, the list menu, the keys
// and double-clicks. Each acts on the list's selected row (adding needs
// none) and ends every change with the window's saveItems.
class MainCommands {
public:
    struct Surface {
        QWidget* owner = nullptr;
        NumberList* list = nullptr;
        ItemCollection* items = nullptr;
        ListContextMenu* listMenu = nullptr;
        desktop::DesktopServices services;
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        ItemEditorRunner runEditor;
        // Writes the whole collection; the window stops its change watch around it.
        std::function<void()> saveItems;
    };

    explicit MainCommands(Surface surface);

    void execute(ItemCommand command);

    void addItem();
    void editItem(bool focusName);
    void deleteItem();
    void changeValue(int delta);
    void copyValue();

    // The double-click on a cell, by the column of the press that began it.
    void listDoubleClick();
    // Enables the row entries when a row lies under the point (list
    // viewport coordinates), then shows the menu there and waits.
    void showListMenu(QPoint pos);
    void prepareListMenu(QPoint pos);

private:
    Status copyOnce();
    int findRowAfterDialog(quint64 rowId, const NumberItem& shown) const;

    Surface m_s;
};

} // namespace tally
